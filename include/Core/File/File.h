#ifndef VORM_CORE_FILE_FILE_H
#define VORM_CORE_FILE_FILE_H

#include <cstdio>
#include <string>

namespace Vorm {

// Read-only access to one file: open, query its size, read every byte of it
// (ReadAll or ReadFile, or Load for the whole round), read it in pieces, or
// hand it to a decoder as a stdio stream. Only a regular file of at most a
// given size opens: a pipe, a device or a directory could block the reader
// or never end. A read that fails, or that finds the file shorter than it was when
// opened, is an error of its own ("cannot read: ..."), never the file's end.
class File
{
public:
    // Largest file of each kind that opens: far above the demo's own (its
    // scenes are under 1 MB, its largest mesh 1.3 MB, its materials, effects
    // and shaders a few KB), small enough that a read ends well within a
    // second. Meshes, and files of no kind below:
    static constexpr int kMeshLimit = 8 << 20;
    static constexpr int kSceneLimit = 4 << 20;
    // Material, effect and shader files:
    static constexpr int kScriptLimit = 1 << 20;

    // The path as the file system resolves it (links followed, "." and
    // ".." and doubled slashes gone) as far as it exists, made plain beyond
    // that: one key for a file however its path is spelled. Opens nothing.
    static std::string Resolve(const std::string& path);

    // Opens the file, reads all of it into `text` and closes it; false, with
    // `error` worded to follow the path as GetError is, when any step fails.
    static bool Load(const std::string& path, int limit, std::string& text, std::string& error);

    explicit File(const std::string& path);
    ~File();

    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Opens for reading; false for a missing or unreadable file, one that is
    // not a regular file and one of more than `limit` bytes (GetError says
    // which).
    bool Open(int limit = kMeshLimit);
    // Why the last Open or a read since failed, worded to follow the path
    // ("is a pipe, not a regular file", "cannot read: Input/output error");
    // empty while nothing has.
    const std::string& GetError() const { return m_error; }
    // Size in bytes as opened; -1 until a successful Open.
    int GetSize() const;
    // Reads up to count bytes (no terminator added) from where the last read
    // ended; fewer only at the end of the file as it was opened. -1 once a
    // read has failed.
    int Read(char* buffer, int count);
    // Every byte of the file from its start, exactly GetSize() of them;
    // false, and `out` empty, when a read fails.
    bool ReadAll(std::string& out);
    // The same, ending at the first NUL character: the text a parser sees.
    bool ReadFile(std::string& out);
    // A stdio stream over Read, for decoders that take a FILE*; null when
    // the file is not open. Close it with fclose before this File goes.
    std::FILE* OpenStream();
    void Close();

private:
    bool Refuse(const std::string& reason);
    // Records a failed read; returns Read's -1.
    int Unreadable(const std::string& reason);
    bool Seek(long long offset);

    std::string m_path;
    int m_fd;
    int m_fileSize;
    int m_offset;
    bool m_bOpen;
    std::string m_error;
};

} // namespace Vorm

#endif
