/*
 * Tests for loading scene files with OgreXmlModelLoader and ModelImporter, checking the node tree
 * that results: which elements become meshes, plain nodes or camera nodes, and their poses,
 * materials, controllers and shared buffers. The fixture copies the Valley test files into a temp
 * folder. LoadScene writes a given scene text as "S.scene", with Valley's materials as
 * "S.material", and loads "S" through the fixture's loader, so every test or table row gets fresh
 * files. The tests count the entries m_renderer.Find returns to check uploads, texture caching and
 * cleanup. CoutCapture lets them check that errors reach GetError and not the console.
 */
#include "CoutCapture.h"
#include "MathExpect.h"
#include "ModelTestFiles.h"
#include "RecordingRenderer.h"
#include "TempFolder.h"

#include "Core/Memory/MemTracker.h"
#include "Core/Rendering/IMaterialEffect.h"
#include "Core/Rendering/IVertexBuffer.h"
#include "Core/Scenegraph/BoundingVolume.h"
#include "Core/Scenegraph/CameraNode.h"
#include "Core/Scenegraph/Model.h"
#include "Core/Scenegraph/Node.h"
#include "Core/Scenegraph/TransformController.h"
#include "Core/Scenegraph/mesh/TriangleMesh.h"
#include "Core/Scenegraph/model/ModelImporter.h"
#include "Core/Scenegraph/model/OgreXmlModelLoader.h"
#include "Core/Scenegraph/model/XmlNesting.h"
#include "Core/Util/QuitRequest.h"
#include "RenderGL/effects/GLMaterialEffect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Vorm;
using MathExpect::ExpectNear;
using ModelTestFiles::ReadText;
using ModelTestFiles::SceneDir;

namespace {

// Where the transform takes a direction.
Vector3<float> Turn(const Transform& t, float x, float y, float z)
{
    // A w of 0 makes this a direction, so translation drops out and only rotation and scale show.
    // For example, the forest's 90 degrees about +y with scale 2 takes (1, 0, 0) to (0, 0, -2).
    const Vector4<float> v = t.Apply(Vector4<float>(x, y, z, 0.0f));
    return Vector3<float>(v.x, v.y, v.z);
}

// Gives null when the index is past the child count or the child is not a T, so callers can ASSERT
// on the pointer instead of crashing on a wrong tree.
template <typename T>
T* ChildAs(const Node& node, int index)
{
    return index < node.GetChildCount() ? dynamic_cast<T*>(node.GetChild(index).get()) : 0;
}

class OgreXmlSceneLoaderTest : public ::testing::Test
{
protected:
    // Every test writes into the folder, so a folder that could not be made stops the test here
    // rather than failing later with unrelated errors.
    void SetUp() override { ASSERT_TRUE(m_folder.Ok()); }

    // The Valley files in the temp folder, plus the given scene text as
    // "S.scene" with Valley's materials.
    boost::shared_ptr<Model> LoadScene(const std::string& sceneText)
    {
        // The scene's entities name Rock, Tree and Ground meshes, so those mesh files must sit
        // beside S.scene.
        CopyValley(false);
        m_folder.Write("S.scene", sceneText);
        // The material file is found by the scene's base name, so Valley's materials are copied
        // under the name "S".
        m_folder.Write("S.material", ReadText(SceneDir() + "Valley.material"));
        // Loading through m_loader lets the caller read m_loader.GetError() after a failed load.
        return m_loader.LoadFromFile(m_folder.Dir(), "S");
    }

    void CopyValley(bool crlf)
    {
        // With crlf set, each file's line endings become CR LF, which checks that the parser reads
        // them like plain LF.
        for (const char* f : {"Valley.scene", "Valley.material", "Ground.mesh.xml", "Rock.mesh.xml", "Tree.mesh.xml"}) {
            const std::string text = ReadText(SceneDir() + f);
            m_folder.Write(f, crlf ? ModelTestFiles::ToCrLf(text) : text);
        }
    }

    // Declared first, so the renderer is built before the folder and the loader and destroyed
    // after them.
    RecordingRenderer m_renderer;
    TempFolder m_folder;
    OgreXmlModelLoader m_loader;
};

// The Valley model as the test data describes it.
void ExpectValley(const Model& model)
{
    // Ground, Forest, the camera path; the bare Lamp leaf makes nothing.
    ASSERT_EQ(3, model.GetChildCount());
    // Children are looked up by position, so a reordered or extra child fails the count check or
    // one of the null checks below.
    TriangleMesh* ground = ChildAs<TriangleMesh>(model, 0);
    Node* forest = ChildAs<Node>(model, 1);
    CameraNode* path = ChildAs<CameraNode>(model, 2);
    ASSERT_TRUE(ground && forest && path);
    ASSERT_EQ(3, forest->GetChildCount());
    TriangleMesh* shape = ChildAs<TriangleMesh>(*forest, 0);
    TriangleMesh* tree1 = ChildAs<TriangleMesh>(*forest, 1);
    TriangleMesh* tree2 = ChildAs<TriangleMesh>(*forest, 2);
    ASSERT_TRUE(shape && tree1 && tree2);
    // The names show the formats: the root is "<ModelRoot: file>", a mesh leaf "<Geometry:
    // label>", an inner node "<Node: label>", and an inner node's own mesh "<NodeShape : label>".
    // The camera path has an empty name.
    EXPECT_EQ((std::vector<std::string>{"<ModelRoot: Valley>", "<Geometry: Ground>", "<Node: Forest>",
                                        "<NodeShape : Forest>", "<Geometry: Tree1>", "<Geometry: Tree2>", ""}),
              (std::vector<std::string>{model.GetName(), ground->GetName(), forest->GetName(), shape->GetName(),
                                        tree1->GetName(), tree2->GetName(), path->GetName()}));

    // Ground's vertex count and its grass diffuse colour both come from Ground.mesh.xml and its
    // material.
    EXPECT_EQ(4u, ground->GetVertexBuffer()->GetCount());
    ASSERT_TRUE(ground->GetMaterialEffect() != 0);
    ExpectNear(ground->GetMaterialEffect()->GetDiffuseColor(), 0.8f, 0.9f, 0.7f, 1);

    // Forest's pose is kept on the inner node itself. Its own mesh (the shape) is left with an
    // identity transform.
    ExpectNear(forest->Local().GetTranslation(), 10, 0, -5);
    ExpectNear(Turn(forest->Local(), 1, 0, 0), 0, 0, -2, 1e-4f); // 90 degrees about +y, scale 2
    EXPECT_FLOAT_EQ(2.0f, forest->Local().GetScale());

    EXPECT_TRUE(shape->Local().IsIdentity());
    EXPECT_EQ(6u, shape->GetVertexBuffer()->GetCount());
    ExpectNear(shape->GetMaterialEffect()->GetSpecularColor(), 0.2f, 0.2f, 0.2f, 1);

    ExpectNear(tree1->Local().GetTranslation(), 1, 0, 0);
    ExpectNear(tree2->Local().GetTranslation(), -1, 0, 2);
    // 45 degrees about +z takes the x axis to (cos 45, sin 45, 0), about 0.7071 for both.
    ExpectNear(Turn(tree2->Local(), 1, 0, 0), 0.70710678f, 0.70710678f, 0, 1e-4f); // 45 degrees about +z
    // Both trees name the same material and get one shared effect object, not two equal copies.
    EXPECT_EQ(tree1->GetMaterialEffect(), tree2->GetMaterialEffect());
    // Only tree2 and the camera path carry controllers; a node without an animation has none.
    EXPECT_FALSE(ground->GetController() || forest->GetController() || tree1->GetController());

    // Two key frames: the first holds tree2's node pose, (-1, 0, 2), and the second lifts it by
    // 0.5 along y.
    boost::shared_ptr<TransformController> sway = tree2->GetController();
    ASSERT_TRUE(sway != 0);
    ASSERT_EQ(2u, sway->GetKeyframeCount());
    // The first key frame is the pose until 0.5 s; then the second.
    ExpectNear(sway->GetTransform().GetTranslation(), -1, 0, 2);
    // 0.6 s is past the 0.5 s switch, so the second key frame's translation is expected.
    sway->Update(0.6);
    ExpectNear(sway->GetTransform().GetTranslation(), -1, 0.5f, 2); // from <translation>
    // Puts the controller back after the update, so a later check on this model does not see the
    // advanced time.
    sway->Reset();

    // The camera node's movement comes only from its controller. Its local transform stays
    // identity.
    EXPECT_TRUE(path->Local().IsIdentity());
    ASSERT_TRUE(path->GetController() != 0);
    EXPECT_EQ(3u, path->GetController()->GetKeyframeCount());
}

} // namespace

TEST_F(OgreXmlSceneLoaderTest, ValleyBuildsTheNodeTreeAndLoadsTwiceIndependently)
{
    // Loads straight from the test data directory with a temporary loader, not through the
    // fixture's folder.
    boost::shared_ptr<Model> first = OgreXmlModelLoader().LoadFromFile(SceneDir(), "Valley");
    ASSERT_TRUE(first != 0);
    ASSERT_NO_FATAL_FAILURE(ExpectValley(*first));
    // Every texture file once: grass, rock, its normal map, bark.
    EXPECT_EQ(4u, m_renderer.Find("Tex.CreateFromFile").size());

    // The camera path 2.5 s on: past its key frames of 0 s and 2 s.
    boost::shared_ptr<TransformController> fly = first->GetChild(2)->GetController();
    // 2.5 s is past the last key frame, so the pose should be that last frame's pose.
    fly->Update(2.5);
    ExpectNear(fly->GetTransform().GetTranslation(), 0, 8, -20);
    // A quaternion with qy = 1 is a half turn about y, which takes +x to -x.
    ExpectNear(Turn(fly->GetTransform(), 1, 0, 0), -1, 0, 0, 1e-4f); // qy = 1: half turn

    ModelImporter importer;
    importer.SetPath(SceneDir());
    // Loader type 0 is the Ogre XML loader. The type 1 and -1 calls below show that other types
    // fail.
    boost::shared_ptr<Model> second = importer.Load(0, "Valley");
    ASSERT_TRUE(second != 0);
    ASSERT_NO_FATAL_FAILURE(ExpectValley(*second));
    // New meshes and materials, but the textures come from the renderer's cache.
    TriangleMesh* g1 = ChildAs<TriangleMesh>(*first, 0);
    TriangleMesh* g2 = ChildAs<TriangleMesh>(*second, 0);
    // The second load builds new mesh objects and material effects, but the diffuse texture
    // pointer is the same one. The texture-creation count stays at 4, so no texture file is read
    // again.
    EXPECT_NE(g1, g2);
    EXPECT_NE(g1->GetMaterialEffect(), g2->GetMaterialEffect());
    EXPECT_EQ(g1->GetMaterialEffect()->GetDiffuseTexture(), g2->GetMaterialEffect()->GetDiffuseTexture());
    EXPECT_EQ(4u, m_renderer.Find("Tex.CreateFromFile").size());

    std::string error;
    // The error out-parameter is optional: the -1 call passes none and still just fails.
    EXPECT_FALSE(importer.Load(1, "Valley", &error));
    EXPECT_EQ("no loader of type 1", error);
    EXPECT_FALSE(importer.Load(-1, "Valley"));
}

// The memory logs name the model root by the function that makes it.
TEST_F(OgreXmlSceneLoaderTest, TheModelRootIsOwnedByLoadFromFile)
{
    boost::shared_ptr<Model> model = OgreXmlModelLoader().LoadFromFile(SceneDir(), "Valley");
    ASSERT_TRUE(model != 0);
    // MemTracker keeps a record per tracked allocation, with the function that made it. A null
    // unit means the root was not allocated through the tracker.
    const MemTracker::AllocUnit* unit = MemTracker::FindAllocUnit(model.get());
    ASSERT_TRUE(unit != 0);
    EXPECT_STREQ("Vorm::OgreXmlModelLoader::LoadFromFile", unit->m_szSourceFunc);
}

TEST_F(OgreXmlSceneLoaderTest, CrLfFilesReadLikeLf)
{
    CopyValley(true);
    boost::shared_ptr<Model> model = OgreXmlModelLoader().LoadFromFile(m_folder.Dir(), "Valley");
    ASSERT_TRUE(model != 0);
    ASSERT_NO_FATAL_FAILURE(ExpectValley(*model));
    // Child 1 is Forest and its child 0 is Forest's own rock shape, whose Stone material has a
    // normal map.
    const IMaterialEffect* stone = ChildAs<TriangleMesh>(*ChildAs<Node>(*model, 1), 0)->GetMaterialEffect().get();
    // The normal map must be the very resource the renderer registered under "rock_n.tga", which
    // shows the file name was read without a stray CR.
    EXPECT_EQ(stone->GetNormalMap(), m_renderer.GetResourceMap().Find("rock_n.tga"));
    EXPECT_TRUE(m_renderer.GetResourceMap().Find("bark.tga") != 0);
}

TEST_F(OgreXmlSceneLoaderTest, MissingMaterialOrSceneFileGivesNoModelAndNamesTheFile)
{
    CopyValley(false);
    OgreXmlModelLoader loader;
    CoutCapture out;
    // The material file is opened before the scene file. With neither present, the error names
    // Nowhere.material.
    EXPECT_FALSE(loader.LoadFromFile(m_folder.Dir(), "Nowhere"));
    EXPECT_EQ(m_folder.Path("Nowhere.material") + ": cannot open", loader.GetError());
    // With the material present and no scene file, the error moves on to Lonely.scene.
    m_folder.Write("Lonely.material", ReadText(SceneDir() + "Valley.material"));
    EXPECT_FALSE(loader.LoadFromFile(m_folder.Dir(), "Lonely"));
    EXPECT_EQ(m_folder.Path("Lonely.scene") + ": cannot open", loader.GetError());
    // A damaged material file stops the scene before it is read.
    m_folder.Write("Valley.material", ReadText(SceneDir() + "Valley.material") + "}\n");
    ModelImporter importer;
    importer.SetPath(m_folder.Dir());
    std::string error;
    EXPECT_FALSE(importer.Load(0, "Valley", &error));
    EXPECT_NE(std::string::npos, error.find(m_folder.Path("Valley.material") + ": line ")) << error;
    // The caller reports; the loader says nothing itself.
    EXPECT_EQ("", out.Text());

    // A success leaves no error behind.
    CopyValley(false);
    EXPECT_TRUE(loader.LoadFromFile(m_folder.Dir(), "Valley"));
    // The error from the earlier failure is cleared by a successful load.
    EXPECT_EQ("", loader.GetError());
}

TEST_F(OgreXmlSceneLoaderTest, AQuitStopsTheLoadBetweenMeshFiles)
{
    // Pending from the second question on: the first mesh is read, the
    // second never opened.
    static int questions;
    // questions is static so the capture-free lambda can reach it. It is reset here in case the
    // test runs more than once.
    questions = 0;
    // The first call gives 1 > 1, false, and lets loading go on; from the second call on the
    // callback reports a quit.
    QuitRequest::Register([] { return ++questions > 1; });
    CopyValley(false);
    OgreXmlModelLoader loader;
    CoutCapture out;
    const boost::shared_ptr<Model> model = loader.LoadFromFile(m_folder.Dir(), "Valley");
    // Unregisters straight after the load, so the callback cannot stop loads in later tests.
    QuitRequest::Register(nullptr);
    EXPECT_FALSE(model);
    // Exactly two questions and one vertex buffer: the load ended at the second question, with
    // only the first mesh uploaded.
    EXPECT_EQ(2, questions);
    EXPECT_EQ(1u, m_renderer.Find("CreateVertexBuffer").size());
    EXPECT_NE(std::string::npos, loader.GetError().find("loading stopped: the program is ending")) << loader.GetError();
    EXPECT_EQ("", out.Text());
}

namespace {

// kPose is an identity pose: the origin and the unit quaternion.
const std::string kPos = "<position x=\"0\" y=\"0\" z=\"0\" />\n";
const std::string kRot = "<rotation qx=\"0\" qy=\"0\" qz=\"0\" qw=\"1\" />\n";
const std::string kPose = kPos + kRot;
// An entity with no meshFile attribute, used to make a node fail deep in the tree.
const std::string kNoMeshFile = "<entity name=\"Rock\" />\n";

std::string Scene(const std::string& nodes)
{
    // <environment /> comes first, so <nodes> is the root's second child, the layout the tests
    // call "node list second".
    return "<scene>\n<environment />\n<nodes>\n" + nodes + "</nodes>\n</scene>\n";
}

// A <node>, without a label when none is given.
std::string SceneNode(const std::string& label, const std::string& body)
{
    // An empty label leaves out the name attribute, for cases where a node may or must not have
    // one.
    return (label.empty() ? std::string("<node>\n") : "<node name=\"" + label + "\">\n") + body + "</node>\n";
}

std::string Entity(const std::string& mesh, const std::string& material)
{
    // One sub-entity whose materialName overrides the material named inside the mesh file.
    return "<entity meshFile=\"" + mesh + "\">\n<subentities>\n<subentity materialName=\"" + material +
           "\" />\n</subentities>\n</entity>\n";
}

std::string Animation(const std::string& keys)
{
    // A single animation without a name, with the given key-frame elements inside it.
    return "<animations>\n<animation>\n" + keys + "</animation>\n</animations>\n";
}

} // namespace

TEST_F(OgreXmlSceneLoaderTest, OddButReadableScenesLoad)
{
    CoutCapture out;
    const std::string rock = Entity("Rock.mesh", "Stone");
    // Six elements go inside <nodes> with a stray text line; the first <item> is skipped, leaving
    // five children.
    boost::shared_ptr<Model> model = LoadScene(Scene(
        // Elements before the first <node> are skipped, those after it read.
        "<item name=\"Before\">\n" + kPose + rock + "</item>\n" +
        // Rotation attributes go by name, not order: the identity.
        SceneNode("R", kPos + "<rotation qw=\"1\" qx=\"0\" qy=\"0\" qz=\"0\" />\n" + rock) + "some text\n" +
        "<item name=\"After\">\n" + kPose + Entity("Tree.mesh", "Bark") + "</item>\n" +
        // An animated leaf needs no label; a mesh leaf takes the animation.
        SceneNode("", Animation("<k t=\"1\">\n" + kPose + "</k>\n")) +
        SceneNode("M", kPose + rock + Animation("<k t=\"1\">\n" + kPose + "</k>\n")) +
        // An empty sub-entity list names no material: the mesh has none.
        SceneNode("NoSub", kPose + "<entity meshFile=\"Rock.mesh\">\n<subentities />\n</entity>\n")));
    ASSERT_TRUE(model != 0) << m_loader.GetError();
    // R, After, the unlabelled animated leaf, M and NoSub, in that order.
    ASSERT_EQ(5, model->GetChildCount());
    EXPECT_EQ("<Geometry: R>", model->GetChild(0)->GetName());
    // The y axis stays put, so the shuffled qw-first attributes still read as the identity
    // rotation.
    ExpectNear(Turn(model->GetChild(0)->Local(), 0, 1, 0), 0, 1, 0, 1e-5f);
    EXPECT_EQ("<Geometry: After>", model->GetChild(1)->GetName());
    // A node with an animation and no entity becomes a camera node.
    EXPECT_TRUE(ChildAs<CameraNode>(*model, 2) != 0);
    ASSERT_TRUE(ChildAs<TriangleMesh>(*model, 3) != 0);
    ASSERT_TRUE(model->GetChild(3)->GetController() != 0);
    EXPECT_EQ(1u, model->GetChild(3)->GetController()->GetKeyframeCount());
    EXPECT_EQ("<Geometry: NoSub>", model->GetChild(4)->GetName());
    EXPECT_FALSE(ChildAs<TriangleMesh>(*model, 4)->GetMaterialEffect());
    EXPECT_EQ("", out.Text());
}

TEST_F(OgreXmlSceneLoaderTest, MalformedScenesGiveNoModelNameTheFileAndLeaveNothingBehind)
{
    struct Malformed
    {
        const char* what;
        std::string text;
        std::string reason; // part of the error
    };
    // A face with no vertex element, so loading this mesh fails with "no vertex".
    m_folder.Write("Broken.mesh.xml", "<face v1=\"0\" v2=\"1\" v3=\"2\" />\n");
    std::string tree = ReadText(SceneDir() + "Tree.mesh.xml");
    // 15 is the length of material="Bark". The copy names a material "Gold" that S.material does
    // not define.
    tree.replace(tree.find("material=\"Bark\""), 15, "material=\"Gold\"");
    m_folder.Write("Gold.mesh.xml", tree);
    const std::string valley = ReadText(SceneDir() + "Valley.scene");
    const std::string rock = Entity("Rock.mesh", "Stone");
    // Each files row replaces the whole scene text; each nodes row below is wrapped in Scene().
    const Malformed files[] = {
        {"empty file", "", "no <nodes> element"},
        {"not XML", "scene: nodes", "XML error"},
        {"cut in half", valley.substr(0, valley.size() / 2), "XML error"},
        {"cut inside a tag", valley.substr(0, valley.find("meshFile=\"Rock") + 12), "XML error"},
        {"element never closed", "<scene>\n<a />\n<nodes>\n<node name=\"x\">\n", "XML error"},
        {"tag never closed", "<scene>\n<a />\n<nodes>\n<node name=\"x\"\n</nodes>\n</scene>\n", "on line 5"},
        {"NUL inside", std::string("<scene>\n<a />\n<nodes>\0</nodes></scene>", 38), "XML error: "},
        {"root without children", "<scene />", "no <nodes> element"},
    };
    // The content of a well-formed <nodes> list.
    const std::string key = "<position x=\"1\" y=\"2\" z=\"3\" />\n" + kRot;
    // Each reason is a substring of the error. Where it begins with <node> "label", it also checks
    // which node is named.
    const Malformed nodes[] = {
        {"inner node without label", SceneNode("", kPose + SceneNode("C", kPose + rock)), "<node> has no label"},
        {"mesh leaf without label", SceneNode("", kPose + rock), "<node> has no label"},
        {"position with two values", SceneNode("L", "<position x=\"0\" y=\"0\" />\n" + kRot + rock),
         "<position> needs three numbers"},
        {"rotation with three values", SceneNode("L", kPos + "<rotation qx=\"0\" qy=\"0\" qz=\"0\" />\n" + rock),
         "<rotation> needs four numbers"},
        {"quaternion with three values", SceneNode("L", kPos + "<quaternion x=\"0\" y=\"0\" z=\"0\" />\n" + rock),
         "<node> \"L\": <quaternion> needs four numbers"},
        {"position not a number", SceneNode("L", "<translation x=\"0\" y=\"up\" z=\"0\" />\n" + kRot + rock),
         "<translation> needs three numbers"},
        {"entity without meshFile", SceneNode("L", kPose + "<entity name=\"x\">\n<subentities />\n</entity>\n"),
         "<entity> has no meshFile"},
        {"subentity without material",
         SceneNode("L", kPose + "<entity meshFile=\"Rock.mesh\">\n<subentities>\n<subentity />\n"
                                "</subentities>\n</entity>\n"),
         "<subentity> has no material name"},
        {"animation without key frames", SceneNode("A", "<animations>\n<animation name=\"x\" />\n</animations>\n"),
         "<animation> has no key frame"},
        {"key frame without time", SceneNode("A", Animation("<keyframe>\n" + key + "</keyframe>\n")),
         "key frame <keyframe> has no time"},
        {"key frame time not a number", SceneNode("A", Animation("<keyframe time=\"soon\">\n" + key + "</keyframe>\n")),
         "has no time"},
        {"text as a key frame", SceneNode("A", Animation("soon\n")), "key frame <text> has no time"},
        {"fault deep in the tree",
         SceneNode("A", kPose + SceneNode("B", kPose + SceneNode("C", kPose + kNoMeshFile))),
         "<node> \"C\": <entity> has no meshFile"},
        {"fault after a good subtree", SceneNode("Good", kPose + rock) + SceneNode("Bad", kPose + kNoMeshFile),
         "<node> \"Bad\": <entity> has no meshFile"},
        // Files the scene names that are not there or do not load.
        {"mesh file missing", SceneNode("Gone", kPose + Entity("Missing.mesh", "Stone")),
         "<node> \"Gone\" names the mesh file " + m_folder.Path("Missing.mesh.xml") + ": cannot open"},
        {"mesh file broken", SceneNode("Bad", kPose + Entity("Broken.mesh", "Stone")),
         "<node> \"Bad\" names the mesh file " + m_folder.Path("Broken.mesh.xml") + ": no vertex"},
        {"material not in the file", SceneNode("R", kPose + Entity("Rock.mesh", "Unknown")),
         "<node> \"R\" names the material \"Unknown\", which " + m_folder.Path("S.material") + " does not define"},
        {"mesh's own material not in the file", SceneNode("R", kPose + "<entity meshFile=\"Gold.mesh\" />\n"),
         "names the material \"Gold\""},
        // Named forms that cannot be honoured, values that are no rotation,
        // numbers with text after them.
        {"Euler angles as x y z", SceneNode("L", "<rotation x=\"0\" y=\"1.5\" z=\"0\" />\n" + rock),
         "<node> \"L\": <rotation> needs four numbers (x, y, z and w): Euler angles are not read"},
        {"Euler angles by name",
         SceneNode("L", "<rotation heading=\"0\" pitch=\"1\" roll=\"0\" bank=\"0\" />\n" + rock),
         "<node> \"L\": <rotation> holds Euler angles, which are not read"},
        {"axis of no length", SceneNode("L", "<rotation angle=\"1\" axisX=\"0\" axisY=\"0\" axisZ=\"0\" />\n" + rock),
         "<node> \"L\": <rotation> has an axis of no length"},
        {"zero quaternion", SceneNode("L", "<rotation qx=\"0\" qy=\"0\" qz=\"0\" qw=\"0\" />\n" + rock),
         "<node> \"L\": <rotation> is of (near) zero length"},
        {"zero quaternion in a key frame",
         SceneNode("A", rock + Animation("<k t=\"0.5\">\n<quaternion x=\"0\" y=\"0\" z=\"0\" w=\"0\" />\n</k>\n")),
         "<node> \"A\": key frame <k> \"0.5\": <quaternion> is of (near) zero length"},
        {"scale of zero", SceneNode("L", "<scale x=\"0\" y=\"0\" z=\"0\" />\n" + rock),
         "<node> \"L\": <scale> needs a value above zero"},
        {"text after a value", SceneNode("L", "<position x=\"1.5abc\" y=\"0\" z=\"0\" />\n" + rock),
         "<node> \"L\": <position> needs three numbers"},
        {"comma in a value", SceneNode("L", "<quaternion x=\"0\" y=\"0\" z=\"0\" w=\"0.7071,5\" />\n" + rock),
         "<node> \"L\": <quaternion> needs four numbers"},
        {"text after a time", SceneNode("A", Animation("<k t=\"0.5s\">\n" + key + "</k>\n")),
         "key frame <k> \"0.5s\" has no time"},
    };
    // Each rejected load must give no model, an error that begins with the scene path and ": ",
    // contains the row's reason, prints nothing, and leaves no vertex or index buffer alive.
    const auto expectRejected = [this](const Malformed& row, const std::string& text) {
        SCOPED_TRACE(row.what);
        CoutCapture out;
        EXPECT_FALSE(LoadScene(text));
        const std::string& error = m_loader.GetError();
        // find returning 0 means the scene path is the prefix of the error, not just somewhere in
        // it.
        EXPECT_EQ(0u, error.find(m_folder.Path("S.scene") + ": ")) << error;
        EXPECT_NE(std::string::npos, error.find(row.reason)) << error;
        EXPECT_EQ("", out.Text());
        // Whatever was built before the fault goes with the model.
        EXPECT_EQ(m_renderer.Find("CreateVertexBuffer").size(), m_renderer.Find("VB.Destroy").size());
        EXPECT_EQ(m_renderer.Find("CreateIndexBuffer").size(), m_renderer.Find("IB.Destroy").size());
    };
    for (const Malformed& row : files)
        expectRejected(row, row.text);
    for (const Malformed& row : nodes)
        expectRejected(row, Scene(row.text));
    // At least one row uploaded a mesh before failing. Without this, the balance checks could all
    // pass as 0 equals 0.
    EXPECT_LT(0u, m_renderer.Find("VB.Destroy").size());
}

TEST_F(OgreXmlSceneLoaderTest, SceneShapesGiveTheirMeshesAndMaterials)
{
    // A mesh whose first sub-mesh names no material.
    std::string ground = ReadText(SceneDir() + "Ground.mesh.xml");
    // 17 is the length of material="Grass" and the space after it. Bare.mesh is Ground's 4-vertex
    // mesh with no material.
    ground.erase(ground.find("material=\"Grass\" "), 17);
    m_folder.Write("Bare.mesh.xml", ground);

    // The sub-entity names Grass, overriding Rock's own Stone, so these rows expect grass colours
    // on a 6-vertex mesh.
    const std::string rock = SceneNode("R", kPose + Entity("Rock.mesh", "Grass"));
    // With no sub-entities the entity keeps the material named in Rock.mesh.xml, which is Stone.
    const std::string bare = "<entity name=\"e\" meshFile=\"Rock.mesh\" />\n";
    const auto sub = [](const std::string& attributes) {
        return "<entity meshFile=\"Rock.mesh\">\n<subentities>\n<subentity " + attributes +
               " />\n</subentities>\n</entity>\n";
    };
    // Diffuse colours of the two materials. An empty row list means the mesh must have no
    // material.
    const std::vector<float> grass = {0.8f, 0.9f, 0.7f, 1}; // diffuse colours
    const std::vector<float> stone = {0.6f, 0.6f, 0.6f, 1};
    const struct
    {
        const char* what;
        std::string text;
        unsigned vertices;          // of the first mesh
        std::vector<float> diffuse; // of its material; empty for none
    } table[] = {
        // As read before.
        {"node list second", Scene(rock), 6, grass},
        {"node list after several children",
         "<scene>\n<environment />\n<externals />\n<nodes>\n" + rock + "</nodes>\n</scene>\n", 6, grass},
        {"empty sub-entity list: no material",
         Scene(SceneNode("R", kPose + "<entity meshFile=\"Rock.mesh\">\n<subentities />\n</entity>\n")), 6, {}},
        // As exporters write them.
        {"node list first", "<scene formatVersion=\"1.0\">\n<nodes>\n" + rock + "</nodes>\n<environment />\n</scene>\n",
         6, grass},
        {"node list alone", "<scene>\n<nodes>\n" + rock + "</nodes>\n</scene>\n", 6, grass},
        {"entity without sub-entities takes the mesh's material", Scene(SceneNode("R", kPose + bare)), 6, stone},
        {"the same on an inner node and its child",
         Scene(SceneNode("R", kPose + bare + SceneNode("C", kPose + bare))), 6, stone},
        {"mesh without material", Scene(SceneNode("R", kPose + "<entity meshFile=\"Bare.mesh\" />\n")), 4, {}},
        // The sub-entity's material by its name wherever it stands, else its
        // first attribute.
        {"materialName after index", Scene(SceneNode("R", kPose + sub("index=\"0\" materialName=\"Grass\""))), 6,
         grass},
        {"material under another name, first", Scene(SceneNode("R", kPose + sub("name=\"Grass\" index=\"0\""))), 6,
         grass},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.what);
        CoutCapture out;
        boost::shared_ptr<Model> model = LoadScene(row.text);
        ASSERT_TRUE(model != 0) << out.Text();
        EXPECT_EQ("", out.Text());
        ASSERT_EQ(1, model->GetChildCount());
        const TriangleMesh* mesh = ChildAs<TriangleMesh>(*model, 0);
        // An inner node with its own entity and a child has two meshes. Both are checked, and both
        // must share one effect.
        if (const Node* node = ChildAs<Node>(*model, 0)) {
            // The node's own mesh, then its child's, alike.
            ASSERT_EQ(2, node->GetChildCount());
            mesh = ChildAs<TriangleMesh>(*node, 0);
            ASSERT_TRUE(mesh && ChildAs<TriangleMesh>(*node, 1));
            EXPECT_EQ(mesh->GetMaterialEffect(), ChildAs<TriangleMesh>(*node, 1)->GetMaterialEffect());
        }
        ASSERT_TRUE(mesh != 0);
        EXPECT_EQ(row.vertices, mesh->GetVertexBuffer()->GetCount());
        // The diffuse vector is indexed only when it is not empty, so rows without a material
        // never read it.
        if (row.diffuse.empty()) {
            EXPECT_FALSE(mesh->GetMaterialEffect());
        } else {
            ASSERT_TRUE(mesh->GetMaterialEffect() != 0);
            ExpectNear(mesh->GetMaterialEffect()->GetDiffuseColor(), row.diffuse[0], row.diffuse[1], row.diffuse[2],
                       row.diffuse[3]);
        }
    }
}

TEST_F(OgreXmlSceneLoaderTest, EntitiesOfOneMeshFileReadItOnceAndShareItsUploadTillTheLastGoes)
{
    // One file under two spellings, on a leaf, an inner node and its child.
    const std::string bare = "<entity meshFile=\"./Rock.mesh\" />\n";
    // A and B's own entity and child C all use Rock.mesh, once spelled "./Rock.mesh"; T uses
    // Tree.mesh.
    boost::shared_ptr<Model> model = LoadScene(Scene(
        SceneNode("A", kPose + Entity("Rock.mesh", "Grass")) + SceneNode("T", kPose + Entity("Tree.mesh", "Bark")) +
        SceneNode("B", kPose + bare + SceneNode("C", kPose + Entity("Rock.mesh", "Stone")))));
    ASSERT_TRUE(model != 0) << m_loader.GetError();
    // Two uploads of each kind, one for the rock and one for the tree. The two spellings resolved
    // to one file read.
    EXPECT_EQ(2u, m_renderer.Find("CreateVertexBuffer").size());
    EXPECT_EQ(2u, m_renderer.Find("CreateIndexBuffer").size());
    const TriangleMesh* a = ChildAs<TriangleMesh>(*model, 0);
    const TriangleMesh* tree = ChildAs<TriangleMesh>(*model, 1);
    Node* b = ChildAs<Node>(*model, 2);
    ASSERT_TRUE(a && tree && b);
    TriangleMesh* own = ChildAs<TriangleMesh>(*b, 0);
    const TriangleMesh* c = ChildAs<TriangleMesh>(*b, 1);
    ASSERT_TRUE(own && c);
    for (const TriangleMesh* rock : {static_cast<const TriangleMesh*>(own), c}) {
        // Every rock entity shares A's vertex and index buffers and has the same bound radius.
        EXPECT_EQ(a->GetVertexBuffer(), rock->GetVertexBuffer());
        EXPECT_EQ(a->GetIndexBuffer(), rock->GetIndexBuffer());
        EXPECT_FLOAT_EQ(a->GetLocalBound()->GetRadius(), rock->GetLocalBound()->GetRadius());
    }
    EXPECT_NE(a->GetVertexBuffer(), tree->GetVertexBuffer());
    // Each entity keeps its own material: the sub-entity's, else the file's.
    ExpectNear(a->GetMaterialEffect()->GetDiffuseColor(), 0.8f, 0.9f, 0.7f, 1);
    // Own takes Rock's file material, Stone. C names Stone explicitly, and the two share one
    // effect.
    ExpectNear(own->GetMaterialEffect()->GetDiffuseColor(), 0.6f, 0.6f, 0.6f, 1);
    EXPECT_EQ(own->GetMaterialEffect(), c->GetMaterialEffect());

    // The next scene reads its files again: the loader kept nothing.
    m_folder.Remove("Rock.mesh.xml");
    // With Rock.mesh.xml gone the next load fails, so no mesh read was carried over from the
    // previous load.
    EXPECT_FALSE(m_loader.LoadFromFile(m_folder.Dir(), "S"));
    // The rocks' upload goes with the last of them, the tree's with the tree.
    RecordingRenderer::s_destroyedBuffers = 0;
    model->DetachChild(model->GetChild(0).get());
    b->DetachChild(own);
    // C still holds the rock buffers, so detaching A and B's own mesh destroys nothing and C still
    // has 6 vertices.
    EXPECT_EQ(0, RecordingRenderer::s_destroyedBuffers);
    EXPECT_EQ(6u, c->GetVertexBuffer()->GetCount());
    model->DetachChild(b);
    // Detaching B drops C, the last rock user: its vertex and index buffer, 2 in all.
    EXPECT_EQ(2, RecordingRenderer::s_destroyedBuffers);
    model.reset();
    // Releasing the model drops the tree's two buffers as well, 4 in all.
    EXPECT_EQ(4, RecordingRenderer::s_destroyedBuffers);
}

// Poses as other exporters write them: any part may be missing, and the
// orientation may come as <quaternion x y z w>.
TEST_F(OgreXmlSceneLoaderTest, PosesWithoutRotationOrPositionOrWithAQuaternionLoad)
{
    const std::string quarterY = "<quaternion x=\"0\" y=\"0.70710678\" z=\"0\" w=\"0.70710678\" />\n";
    // No sub-entities, so each node takes the material named in Rock.mesh.xml.
    const std::string rock = "<entity name=\"Rock\" meshFile=\"Rock.mesh\" castShadows=\"true\" />\n";
    CoutCapture out;
    boost::shared_ptr<Model> model = LoadScene(
        "<scene formatVersion=\"1.0.0\">\n<nodes>\n" +
        // The format's own example: no rotation.
        SceneNode("Robot", "<position x=\"10\" y=\"5\" z=\"10.5\" />\n<scale x=\"2\" y=\"2\" z=\"2\" />\n" + rock) +
        SceneNode("Q", quarterY + rock) +
        // <rotation> counts over <quaternion>: half a turn about x.
        SceneNode("Both", kPos + quarterY + "<rotation qx=\"1\" qy=\"0\" qz=\"0\" qw=\"0\" />\n" + rock) +
        "</nodes>\n</scene>\n");
    ASSERT_TRUE(model != 0) << m_loader.GetError();
    EXPECT_EQ("", out.Text());
    ASSERT_EQ(3, model->GetChildCount());
    const TriangleMesh* robot = ChildAs<TriangleMesh>(*model, 0);
    ASSERT_TRUE(robot && robot->GetMaterialEffect());
    ExpectNear(robot->Local().GetTranslation(), 10, 5, 10.5f);
    // No rotation element means identity. Uniform scale 2 takes (1, 0, 0) to (2, 0, 0).
    ExpectNear(Turn(robot->Local(), 1, 0, 0), 2, 0, 0, 1e-6f);
    EXPECT_FLOAT_EQ(2.0f, robot->Local().GetScale());

    ASSERT_TRUE(ChildAs<TriangleMesh>(*model, 1));
    ExpectNear(model->GetChild(1)->Local().GetTranslation(), 0, 0, 0);
    // A quaternion of (0, 0.7071, 0, 0.7071) is 90 degrees about +y, taking +x to -z.
    ExpectNear(Turn(model->GetChild(1)->Local(), 1, 0, 0), 0, 0, -1, 1e-5f);
    // A half turn about x sends +y to -y, so the <rotation> was used over the quarter turn in
    // <quaternion>.
    ExpectNear(Turn(model->GetChild(2)->Local(), 0, 1, 0), 0, -1, 0, 1e-5f);
}

namespace {

const std::string kRock = Entity("Rock.mesh", "Stone");
const std::string kHalf = "0.70710678";

// Where a pose takes the x and y axes, scale included.
struct Axes
{
    Vector3<float> x, y;
};
// kQuarterY is 90 degrees about +y (x goes to -z), kQuarterZ is 90 about +z (x goes to y, y to
// -x), and kHalfX is a half turn about x (y goes to -y).
const Axes kSame = {{1, 0, 0}, {0, 1, 0}};
const Axes kQuarterY = {{0, 0, -1}, {0, 1, 0}};
const Axes kQuarterZ = {{0, 1, 0}, {-1, 0, 0}};
const Axes kHalfX = {{1, 0, 0}, {0, -1, 0}};

// Checks the translation and where x and y go. Two axes fix a rotation and uniform scale, so z is
// not checked.
void ExpectPose(const Transform& t, const Vector3<float>& translation, const Axes& axes)
{
    ExpectNear(t.GetTranslation(), translation);
    ExpectNear(Turn(t, 1, 0, 0), axes.x, 1e-5f);
    ExpectNear(Turn(t, 0, 1, 0), axes.y, 1e-5f);
}

} // namespace

// Exporters write a pose's values in whatever order their XML writer keeps:
// names decide where there are names. Uneven scale is shown at its largest.
TEST_F(OgreXmlSceneLoaderTest, PoseValuesGoByNameAndUnnamedOnesByPlace)
{
    const struct
    {
        const char* what;
        std::string pose;
        Vector3<float> translation;
        Axes axes;
        std::string printed; // after "Scene file <path>: <node> "R": "
    } table[] = {
        {"position by name", "<position z=\"3\" y=\"2\" x=\" 1 \" />", {1, 2, 3}, kSame, ""},
        {"position, other names by place", "<translation c=\"1\" b=\"2\" a=\"3\" />", {1, 2, 3}, kSame, ""},
        {"qw first", "<rotation qw=\"" + kHalf + "\" qx=\"0\" qy=\"" + kHalf + "\" qz=\"0\" />", {}, kQuarterY, ""},
        {"w x y z: the identity", "<quaternion w=\"1\" x=\"0\" y=\"0\" z=\"0\" />", {}, kSame, ""},
        {"angle about an axis", "<rotation axisZ=\"0\" axisY=\"0\" axisX=\"2\" angle=\"3.14159265\" />", {},
         kHalfX, ""},
        {"rotation, other names by place", "<rotation a=\"0\" b=\"" + kHalf + "\" c=\"0\" d=\"" + kHalf + "\" />", {},
         kQuarterY, ""},
        {"length 1.41, normalised", "<rotation qx=\"0\" qy=\"0\" qz=\"1\" qw=\"1\" />", {}, kQuarterZ, ""},
        {"scale", "<scale z=\"3\" x=\"3\" y=\"3\" />", {}, {{3, 0, 0}, {0, 3, 0}}, ""},
        {"uneven scale", "<scale x=\"1\" y=\"2\" z=\"0.5\" />", {}, {{2, 0, 0}, {0, 2, 0}},
         "<scale> 1 2 0.5 differs by axis; loaded with 2\n"},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.what);
        CoutCapture out;
        boost::shared_ptr<Model> model = LoadScene(Scene(SceneNode("R", row.pose + "\n" + kRock)));
        ASSERT_TRUE(model != 0) << m_loader.GetError();
        ExpectPose(model->GetChild(0)->Local(), row.translation, row.axes);
        // The expected console line is built only where a row has printed text; otherwise nothing
        // may be printed.
        const std::string line = "Scene file " + m_folder.Path("S.scene") + ": <node> \"R\": " + row.printed;
        EXPECT_EQ(row.printed.empty() ? "" : line, out.Text());
    }
}

// A key frame that leaves out its position or its rotation keeps the node's
// own, as the node's element states it.
TEST_F(OgreXmlSceneLoaderTest, KeyFramesKeepWhatTheyLeaveOutFromTheNode)
{
    const std::string place = "<position x=\"10\" y=\"5\" z=\"3\" />\n<rotation qx=\"0\" qy=\"" + kHalf +
                              "\" qz=\"0\" qw=\"" + kHalf + "\" />\n";
    // turnOnly's only key frame has a rotation and no position; moveOnly's has a translation and
    // no rotation.
    const std::string turnOnly = Animation("<k t=\"1\">\n<rotation qx=\"1\" qy=\"0\" qz=\"0\" qw=\"0\" />\n</k>\n");
    const std::string moveOnly = Animation("<k t=\"1\">\n<translation x=\"1\" y=\"2\" z=\"3\" />\n</k>\n");
    const struct
    {
        const char* what;
        std::string body;
        Vector3<float> translation; // of the key frame
        Axes axes;
    } table[] = {
        {"mesh leaf, turn only", place + kRock + turnOnly, {10, 5, 3}, kHalfX},
        {"mesh leaf, move only", place + kRock + moveOnly, {1, 2, 3}, kQuarterY},
        {"no pose of its own", kRock + turnOnly, {0, 0, 0}, kHalfX},
        {"inner node", place + turnOnly + SceneNode("C", kPose + kRock), {10, 5, 3}, kHalfX},
        {"camera path", place + moveOnly, {1, 2, 3}, kQuarterY},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.what);
        boost::shared_ptr<Model> model = LoadScene(Scene(SceneNode("R", row.body)));
        ASSERT_TRUE(model != 0) << m_loader.GetError();
        ASSERT_TRUE(model->GetChild(0)->GetController() != 0);
        // The controller is not advanced, so its transform is the pose of its single key frame.
        ExpectPose(model->GetChild(0)->GetController()->GetTransform(), row.translation, row.axes);
    }
}

// A file nested deeper than any scene is refused before the XML library
// (and the walk after it) recurses into it.
TEST_F(OgreXmlSceneLoaderTest, ScenesNestedTooDeepAreRefusedBeforeTheyAreParsed)
{
    // <scene>, <nodes>, `inner` nodes, then a rock leaf whose <entity> and
    // <subentities> make two more levels: inner + 5 in all.
    const auto deep = [](int inner) {
        std::string open, close;
        for (int i = 0; i < inner; ++i) {
            // The inner nodes are written without newlines or poses. Only the innermost Deep node
            // is a complete rock leaf.
            open += "<node name=\"n\">";
            close += "</node>";
        }
        return Scene(open + SceneNode("Deep", kPose + Entity("Rock.mesh", "Stone")) + close);
    };
    const int limit = XmlNesting::kSceneLimit;
    // The deepest nesting that still loads, limit - 5 inner nodes, must give a whole tree.
    const boost::shared_ptr<Model> model = LoadScene(deep(limit - 5));
    ASSERT_TRUE(model) << m_loader.GetError();
    const Node* node = model.get();
    // Each step goes down one inner node through child 0. After limit - 5 steps, the last inner
    // node holds Deep's mesh.
    for (int i = 0; i < limit - 5 && node; ++i)
        node = ChildAs<Node>(*node, 0);
    ASSERT_TRUE(node && ChildAs<TriangleMesh>(*node, 0));

    // One level past the limit, and a very deep file, both give the same nesting error naming the
    // limit.
    for (int inner : {limit - 4, 100000}) {
        EXPECT_FALSE(LoadScene(deep(inner)));
        EXPECT_EQ(m_folder.Path("S.scene") + ": elements nested deeper than " + std::to_string(limit) + " levels",
                  m_loader.GetError());
    }
}
