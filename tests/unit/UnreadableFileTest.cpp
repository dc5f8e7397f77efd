#include "CoutCapture.h"
#include "InjectedReads.h"
#include "ModelTestFiles.h"
#include "RecordingRenderer.h"
#include "RepoFiles.h"
#include "TestImages.h"

#include "Core/Rendering/texture/Image.h"
#include "Core/Scenegraph/Model.h"
#include "Core/Scenegraph/mesh/TriangleMesh.h"
#include "Core/Scenegraph/model/OgreXmlModelLoader.h"
#include "Sound/MusicPlayer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

using namespace Vorm;

namespace {

// A read that fails on a failing disk, or finds the file shorter than it
// was at open, names the file as unreadable with the system's reason under
// every reader, never what the failed read left ("is empty", "is cut
// short"); an interrupted read is read again.
TEST(UnreadableFileTest, AFailedReadNamesTheFileAsUnreadable)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    TempFolder folder;
    RecordingRenderer renderer;
    const std::string dir = renderer.GetTexturePath() = folder.Dir();
    for (const char* f : {"Valley.scene", "Valley.material", "Ground.mesh.xml", "Rock.mesh.xml", "Tree.mesh.xml"})
        folder.Write(f, ModelTestFiles::ReadText(ModelTestFiles::SceneDir() + f));
    folder.Write("Fence.mesh.xml", ModelTestFiles::ReadText(RepoPath("data/scene/world/scene/Fence.mesh.xml")));
    ASSERT_TRUE(TestImages::WriteTrueColor(dir + "map.tga", 2, 2, 3, std::vector<std::uint8_t>(12, 9)));
    // Noise deflates to more than a stream's first read.
    std::vector<std::uint8_t> noise(128 * 128 * 3);
    for (std::size_t i = 0; i < noise.size(); ++i)
        noise[i] = std::uint8_t(i * 2654435761u >> 13);
    ASSERT_TRUE(TestImages::WritePng(dir + "noise.png", 128, 128, 2, 8, noise));
    // A WAV of 512 silent 8-bit samples at 4 kHz, mono.
    folder.Write("quiet.wav", std::string("RIFF\x24\x02\0\0WAVEfmt \x10\0\0\0\1\0\1\0\xa0\x0f\0\0\xa0\x0f\0\0\1\0\x08\0"
                                          "data\x00\x02\0\0", 44) + std::string(512, '\x80'));

    // Each reader's one message about its file; empty when it reads it.
    std::string error;
    const std::function<std::string()> scene = [&] {
        OgreXmlModelLoader loader;
        loader.LoadFromFile(dir, "Valley");
        return loader.GetError();
    };
    const std::function<std::string()> fence = [&] {
        TriangleMesh mesh;
        return OgreXmlModelLoader::LoadMesh(dir + "Fence.mesh.xml", &mesh, nullptr, &error) ? "" : error;
    };
    const auto image = [&](const char* name) -> std::function<std::string()> {
        return [&error, name] { return Image::Load(name, true, Image::Layout::Bytes, &error).IsEmpty() ? error : ""; };
    };
    const std::function<std::string()> tga = image("map.tga"), png = image("noise.png");
    const std::function<std::string()> music = [&] {
        CoutCapture out;
        MusicPlayer(dir).Load("quiet.wav");
        return out.Text();
    };
    const std::string eio = ": cannot read: Input/output error";
    const std::string rock = dir + "Valley.scene: <node> \"Forest\" names the mesh file " + dir + "Rock.mesh.xml";
    const std::string wav = "Sound not loaded: " + dir + "quiet.wav";
    const struct
    {
        const std::function<std::string()>& read;
        std::string file, fault, said;
    } rows[] = {
        {scene, "Valley.scene", "error=EIO", dir + "Valley.scene" + eio},
        {scene, "Valley.material", "error=EIO", dir + "Valley.material" + eio},
        {scene, "Rock.mesh.xml", "error=EIO", rock + eio},
        {scene, "Rock.mesh.xml", "retval=0", rock + ": cannot read: it ended after 0 of its 1579 bytes"},
        {scene, "Rock.mesh.xml", "error=EINTR:when=1", ""},
        // Read a block at a time, the second block found missing.
        {fence, "Fence.mesh.xml", "retval=0:when=2+",
         dir + "Fence.mesh.xml: cannot read: it ended after 65536 of its 89566 bytes"},
        {tga, "map.tga", "error=EIO", dir + "map.tga" + eio},
        // Past the header, where the decoder would give up.
        {png, "noise.png", "error=EIO:when=2+", dir + "noise.png" + eio},
        {music, "quiet.wav", "error=EIO", wav + eio + "\n"},
        {music, "quiet.wav", "retval=0", wav + ": cannot read: it ended after 0 of its 556 bytes\n"},
        {music, "quiet.wav", "error=EINTR:when=1", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.file + " " + row.fault);
        const InjectedReads injected(dir + row.file, row.fault);
        ASSERT_TRUE(injected.Attached());
        EXPECT_EQ(row.said, row.read());
    }
}

} // namespace
