#include "Core/File/File.h"

#include "Core/Util/Assert.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace Vorm {

namespace {

// "8 MB", "64 KB" or "1000 bytes".
std::string SizeText(int bytes)
{
    if (bytes > 0 && bytes % (1 << 20) == 0)
        return std::to_string(bytes >> 20) + " MB";
    if (bytes > 0 && bytes % (1 << 10) == 0)
        return std::to_string(bytes >> 10) + " KB";
    return std::to_string(bytes) + " bytes";
}

std::string TooLarge(unsigned long long size, int limit)
{
    return "is " + std::to_string(size) + " bytes, more than the " + SizeText(limit) + " allowed for its kind";
}

// The most one read asks for, as stdio reads: a disk that fails part way
// through a large file fails the read of that block, whoever reads it.
constexpr int kBlock = 1 << 16;

} // namespace

std::string File::Resolve(const std::string& path)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path resolved = fs::weakly_canonical(fs::path(path), ec);
    if (!ec)
        return resolved.string();
    // A path the system cannot resolve (too long, a loop of links) is still
    // one key however its dots and slashes are written.
    const fs::path absolute = fs::absolute(fs::path(path), ec);
    return (ec ? fs::path(path) : absolute).lexically_normal().string();
}

bool File::Load(const std::string& path, int limit, std::string& text, std::string& error)
{
    File file(path);
    const bool read = file.Open(limit) && file.ReadAll(text);
    error = file.GetError();
    return read;
}

File::File(const std::string& path)
    : m_path(path)
    , m_fd(-1)
    , m_fileSize(-1)
    , m_offset(0)
    , m_bOpen(false)
{
}

File::~File()
{
    Close();
}

bool File::Refuse(const std::string& reason)
{
    Close();
    m_error = reason;
    return false;
}

bool File::Open(int limit)
{
    Close();
    m_error.clear();
    // A size fits an int, with room for the terminator a parser adds.
    limit = std::max(0, std::min(limit, INT_MAX - 1));
    // Looked at before opening: opening a pipe waits for a writer, and a
    // device or a directory has no end that a read could reach.
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status status = fs::status(m_path, ec);
    switch (status.type()) {
    case fs::file_type::regular:
        break;
    case fs::file_type::directory:
        return Refuse("is a directory, not a regular file");
    case fs::file_type::fifo:
        return Refuse("is a pipe, not a regular file");
    case fs::file_type::character:
    case fs::file_type::block:
        return Refuse("is a device, not a regular file");
    case fs::file_type::socket:
        return Refuse("is a socket, not a regular file");
    case fs::file_type::none:
    case fs::file_type::not_found:
        return Refuse("cannot open");
    default:
        return Refuse("is not a regular file");
    }
    // The size as opened counts, whatever it was when the path was looked at.
    m_fd = open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
    m_bOpen = m_fd >= 0;
    struct stat opened;
    if (!m_bOpen || fstat(m_fd, &opened) != 0)
        return Refuse("cannot open");
    if (opened.st_size > limit)
        return Refuse(TooLarge(static_cast<unsigned long long>(opened.st_size), limit));
    m_fileSize = static_cast<int>(opened.st_size);
    m_offset = 0;
    return true;
}

int File::GetSize() const
{
    VORM_ASSERT((m_fileSize != -1) && "file not open");
    return m_fileSize;
}

int File::Read(char* buffer, int count)
{
    VORM_ASSERT(m_bOpen && "file not open");
    if (!m_bOpen)
        return 0;
    // A file that failed once is not read on as if nothing were missing.
    if (!m_error.empty())
        return -1;
    // The file ends where it ended when opened, whatever was added since.
    count = std::min(count, m_fileSize - m_offset);
    int got = 0;
    while (got < count) {
        const ssize_t n = read(m_fd, buffer + got, static_cast<size_t>(std::min(count - got, kBlock)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return Unreadable(std::string("cannot read: ") + std::strerror(errno));
        if (n == 0)
            return Unreadable("cannot read: it ended after " + std::to_string(m_offset) + " of its " +
                              std::to_string(m_fileSize) + " bytes");
        got += static_cast<int>(n);
        m_offset += static_cast<int>(n);
    }
    return got;
}

int File::Unreadable(const std::string& reason)
{
    m_error = reason;
    return -1;
}

bool File::ReadAll(std::string& out)
{
    out.clear();
    VORM_ASSERT(m_bOpen && "file not open");
    if (!m_bOpen || !Seek(0))
        return false;
    out.resize(static_cast<size_t>(m_fileSize));
    if (Read(&out[0], m_fileSize) == m_fileSize)
        return true;
    out.clear();
    return false;
}

bool File::ReadFile(std::string& out)
{
    if (!ReadAll(out))
        return false;
    out.resize(std::strlen(out.c_str()));
    return true;
}

bool File::Seek(long long offset)
{
    if (offset < 0 || lseek(m_fd, static_cast<off_t>(offset), SEEK_SET) < 0)
        return false;
    m_offset = static_cast<int>(std::min<long long>(offset, INT_MAX));
    return true;
}

std::FILE* File::OpenStream()
{
    VORM_ASSERT(m_bOpen && "file not open");
    if (!m_bOpen)
        return nullptr;
    cookie_io_functions_t io = {};
    io.read = [](void* cookie, char* buffer, size_t size) -> ssize_t {
        return static_cast<File*>(cookie)->Read(buffer, static_cast<int>(std::min<size_t>(size, INT_MAX)));
    };
    io.seek = [](void* cookie, off64_t* offset, int whence) -> int {
        File* file = static_cast<File*>(cookie);
        const long long base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? file->m_offset : file->m_fileSize;
        if (!file->Seek(base + *offset)) {
            errno = EINVAL;
            return -1;
        }
        *offset = file->m_offset;
        return 0;
    };
    return fopencookie(this, "rb", io);
}

void File::Close()
{
    if (m_fd >= 0)
        close(m_fd);
    m_fd = -1;
    m_bOpen = false;
}

} // namespace Vorm
