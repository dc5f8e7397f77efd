#include "CoutCapture.h"
#include "InjectedReads.h"
#include "ModelTestFiles.h"
#include "RecordingRenderer.h"
#include "RepoFiles.h"
#include "TempFolder.h"
#include "TestImages.h"

#include "Core/Rendering/texture/Image.h"
#include "Core/Scenegraph/Model.h"
#include "Core/Scenegraph/mesh/TriangleMesh.h"
#include "Core/Scenegraph/model/OgreXmlModelLoader.h"
#include "Core/Terrain/base/Terrain.h"
#include "Sound/MusicPlayer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using namespace Vorm;

namespace {

// Half a second of 8-bit silence at 4 kHz, mono.
std::string SilentWav()
{
    auto le = [](std::uint32_t v, int bytes) { return std::string(reinterpret_cast<const char*>(&v), bytes); };
    return "RIFF" + le(2036, 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(1, 2) + le(4000, 4) + le(4000, 4) +
           le(1, 2) + le(8, 2) + "data" + le(2000, 4) + std::string(2000, '\x80');
}

// Reads that fail on a failing disk, under every reader of data files: the
// file is named as unreadable with the system's reason, never judged by
// what the failed read left (empty, cut short, no <nodes>); a read that finds
// the file shorter than it was at open fails alike; an interrupted read is
// read again.
TEST(UnreadableFileTest, AFailedReadNamesTheFileAsUnreadable)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    TempFolder folder;
    RecordingRenderer renderer;
    renderer.GetTexturePath() = folder.Dir();
    for (const char* f : {"Valley.scene", "Valley.material", "Ground.mesh.xml", "Rock.mesh.xml", "Tree.mesh.xml"})
        folder.Write(f, ModelTestFiles::ReadText(ModelTestFiles::SceneDir() + f));
    // Larger than one read's block.
    folder.Write("Fence.mesh.xml", ModelTestFiles::ReadText(RepoPath("data/scene/world/scene/Fence.mesh.xml")));
    ASSERT_TRUE(TestImages::WriteTrueColor(folder.Path("map.tga"), 2, 2, 3, std::vector<std::uint8_t>(12, 9)));
    // Noise, which deflates to more than a stream's first read.
    std::vector<std::uint8_t> noise(128 * 128 * 3);
    for (std::size_t i = 0; i < noise.size(); ++i)
        noise[i] = std::uint8_t(i * 2654435761u >> 13);
    ASSERT_TRUE(TestImages::WritePng(folder.Path("noise.png"), 128, 128, 2, 8, noise));
    folder.Write("silence.wav", SilentWav());

    // What each reader says of its file; empty when it reads it.
    const std::function<std::string()> scene = [&] {
        OgreXmlModelLoader loader;
        loader.LoadFromFile(folder.Dir(), "Valley");
        return loader.GetError();
    };
    const std::function<std::string()> fence = [&] {
        TriangleMesh mesh;
        std::string error;
        OgreXmlModelLoader::LoadMesh(folder.Path("Fence.mesh.xml"), &mesh, nullptr, &error);
        return error;
    };
    const auto image = [](const char* name) -> std::function<std::string()> {
        return [name] {
            std::string error;
            Image::Load(name, true, Image::Layout::Bytes, &error, Image::Limit());
            return error;
        };
    };
    const std::function<std::string()> tga = image("map.tga");
    const std::function<std::string()> png = image("noise.png");
    const std::function<std::string()> terrain = [] {
        TerrainDesc desc;
        desc.SetHeightMap("map.tga", 30.0f);
        CoutCapture out;
        Terrain().Create(desc);
        return out.Text();
    };
    const std::function<std::string()> music = [&] {
        CoutCapture out;
        MusicPlayer(folder.Dir()).Load("silence.wav");
        return out.Text();
    };
    const std::string eio = ": cannot read: Input/output error";
    const std::string rock = folder.Path("Valley.scene") + ": <node> \"Forest\" names the mesh file " +
                             folder.Path("Rock.mesh.xml");
    const std::string wav = "Sound not loaded: " + folder.Path("silence.wav");
    const struct
    {
        const std::function<std::string()>& read;
        std::string file;
        const char* fault;
        std::string said;
    } rows[] = {
        {scene, "Valley.scene", "error=EIO", folder.Path("Valley.scene") + eio},
        {scene, "Valley.material", "error=EIO", folder.Path("Valley.material") + eio},
        {scene, "Rock.mesh.xml", "error=EIO", rock + eio},
        {scene, "Rock.mesh.xml", "retval=0", rock + ": cannot read: it ended after 0 of its 1579 bytes"},
        {scene, "Rock.mesh.xml", "error=EINTR:when=1", ""},
        {fence, "Fence.mesh.xml", "retval=0:when=2+",
         folder.Path("Fence.mesh.xml") + ": cannot read: it ended after 65536 of its 89566 bytes"},
        {tga, "map.tga", "error=EIO", folder.Path("map.tga") + eio},
        {tga, "map.tga", "retval=0", folder.Path("map.tga") + ": cannot read: it ended after 0 of its 30 bytes"},
        {tga, "map.tga", "error=EINTR:when=1", ""},
        // Past the header, where the decoder would give up.
        {png, "noise.png", "error=EIO:when=2+", folder.Path("noise.png") + eio},
        {terrain, "map.tga", "error=EIO",
         "Height map not loaded: " + folder.Path("map.tga") + eio + "; the terrain stays flat\n"},
        {music, "silence.wav", "error=EIO", wav + eio + "\n"},
        {music, "silence.wav", "retval=0", wav + ": cannot read: it ended after 0 of its 2044 bytes\n"},
        {music, "silence.wav", "error=EINTR:when=1", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.file + " " + row.fault);
        const InjectedReads injected(folder.Path(row.file), row.fault);
        ASSERT_TRUE(injected.Attached());
        EXPECT_EQ(row.said, row.read());
    }
}

} // namespace
