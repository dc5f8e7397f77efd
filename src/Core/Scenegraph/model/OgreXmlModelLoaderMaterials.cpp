// OgreXmlModelLoader: the material file reader.
#include "Core/Scenegraph/model/OgreXmlModelLoader.h"

#include "Core/File/File.h"
#include "Core/Math/Vector4.h"
#include "Core/Memory/MemTracker.h"
#include "Core/Rendering/IMaterialEffect.h"
#include "Core/Rendering/IRenderer.h"
#include "Core/Rendering/MaterialEffectFactory.h"
#include "Core/Rendering/ITexture.h"
#include "Core/Rendering/TextureDesc.h"
#include "Core/Util/TSingleton.h"

#include <algorithm>
#include <iostream>

namespace Vorm {

namespace {

// A texture file once per run: the renderer's cache shares it between
// materials. A file that fails to load stays cached and on the material.
boost::shared_ptr<ITexture> GetTexture(const std::string& name)
{
    TextureDesc desc;
    desc.m_bMipmap = 1;
    desc.m_type = 1;
    desc.m_internalFormat = 1;
    return TSingleton<IRenderer>::Instance()->SharedTexture(name, desc);
}

// The line from `next` up to the next line feed (or the end), as getline
// reads it; false once the text is used up.
bool NextLine(const std::string& text, size_t& next, std::string& line)
{
    if (next >= text.size())
        return false;
    size_t end = text.find('\n', next);
    if (end == std::string::npos)
        end = text.size();
    line.assign(text, next, end - next);
    next = end + 1;
    return true;
}

// The line without its comments: "//" to the end of the line, and
// "/* ... */", which may span lines (`inComment` carries it over), as one
// blank between the words beside it.
void StripComments(std::string& line, bool& inComment)
{
    size_t kept = 0;
    for (size_t at = 0; at < line.size();) {
        if (inComment) {
            const size_t end = line.find("*/", at);
            if (end == std::string::npos)
                break;
            inComment = false;
            at = end + 2;
            line[kept++] = ' ';
        } else if (line.compare(at, 2, "//") == 0) {
            break;
        } else if (line.compare(at, 2, "/*") == 0) {
            inComment = true;
            at += 2;
        } else {
            line[kept++] = line[at++];
        }
    }
    line.resize(kept);
}

void Say(const std::string& path, int lineNumber, const std::string& what)
{
    std::cout << "Material file " << path << ", line " << lineNumber << ": " << what << std::endl;
}

void ReportLine(const std::string& path, int lineNumber, const char* reason)
{
    Say(path, lineNumber, std::string(reason) + "; line skipped");
}

// Colours that a material's pass leaves out, as the format has them.
const Vector4<float> kDefaultAmbient(1.0f, 1.0f, 1.0f, 1.0f);
const Vector4<float> kDefaultDiffuse(1.0f, 1.0f, 1.0f, 1.0f);
const Vector4<float> kDefaultSpecular(0.0f, 0.0f, 0.0f, 0.0f);

// A block being read. A material takes its colours and colour texture from
// its first technique, that technique's first pass and that pass's first
// texture unit: later ones are fallbacks, further passes and other maps
// (emissive, normal, detail).
struct Block
{
    bool m_material; // a material's own block, not an abstract one or a program
    bool m_read;     // colour and texture lines in it count
    int m_opened[3]; // techniques, passes and texture units opened in it so far
};

// The block that a '{' after a statement beginning with `keyword` opens in
// `parent`.
Block Opened(Block& parent, const std::string& keyword)
{
    static const char* const kCounted[3] = {"technique", "pass", "texture_unit"};
    Block block = {parent.m_material, parent.m_read, {0, 0, 0}};
    for (int i = 0; i < 3; ++i) {
        if (keyword == kCounted[i])
            block.m_read = ++parent.m_opened[i] == 1 && parent.m_read;
    }
    return block;
}

} // namespace

void OgreXmlModelLoader::Split(const std::string& line, std::vector<std::string>& tokens)
{
    static const char* const kBlanks = " \t";
    size_t pos = line.find_first_not_of(kBlanks);
    while (pos != std::string::npos) {
        size_t end = line.find_first_of(kBlanks, pos);
        if (end == std::string::npos)
            end = line.size();
        tokens.push_back(line.substr(pos, end - pos));
        pos = line.find_first_not_of(kBlanks, end);
    }
}

bool OgreXmlModelLoader::LoadMaterialsFromFile(const std::string& path, MaterialMap* materials, std::string* error)
{
    const auto failed = [&path, error](const std::string& reason) {
        if (error)
            *error = path + ": " + reason;
        return false;
    };
    // Every byte, NULs too: only line feeds cut the text.
    std::string text;
    std::string unread;
    if (!File::Load(path, File::kScriptLimit, text, unread))
        return failed(unread);

    std::string name;
    std::string textureName;
    std::string normalMapName;
    Vector4<float> ambient = kDefaultAmbient;
    Vector4<float> diffuse = kDefaultDiffuse;
    Vector4<float> specular = kDefaultSpecular;
    // The blocks open around the statement being read, outermost first.
    std::vector<Block> blocks;
    // The first word of the last statement: what the next '{' opens.
    std::string lastKeyword;
    size_t emitted = 0;
    // The table gets the materials only once the file is known to be whole:
    // a block cut short or a brace too many puts lines in the wrong material.
    MaterialMap read;

    std::string line;
    std::vector<std::string> pieces;
    int lineNumber = 0;
    // A "material" statement outside every block: the name of the block it
    // opens, up to a colon.
    const auto readName = [&](const std::string& statement) {
        name = pieces.size() < 2 ? std::string() : pieces[1].substr(0, pieces[1].find(':'));
        if (name.empty()) {
            ReportLine(path, lineNumber, "material without a name");
            return;
        }
        const size_t colon = statement.find(':');
        if (colon != std::string::npos) {
            std::vector<std::string> parent;
            Split(statement.substr(colon + 1), parent);
            Say(path, lineNumber, "material \"" + name + "\" inherits from \"" + (parent.empty() ? "" : parent[0]) +
                                      "\", which is not read");
        }
    };
    // One statement, the words between line breaks and braces.
    const auto readStatement = [&](const std::string& statement) {
        pieces.clear();
        Split(statement, pieces);
        if (pieces.empty())
            return;
        // Only the first word is a keyword.
        const std::string& keyword = pieces[0];
        lastKeyword = keyword;
        if (blocks.empty()) {
            if (keyword == "material")
                readName(statement);
            return;
        }
        if (!blocks.back().m_material)
            return;

        // A piece that is not there, or a colour that does not parse, keeps
        // the running value: the statement counts as absent.
        if (keyword == "textureNormal") {
            if (pieces.size() < 2)
                ReportLine(path, lineNumber, "textureNormal without a file name");
            else
                normalMapName = pieces[1];
        }
        if (!blocks.back().m_read)
            return;
        Vector4<float>* color = 0;
        if (keyword == "ambient") {
            color = &ambient;
        } else if (keyword == "diffuse") {
            color = &diffuse;
        } else if (keyword == "specular") {
            color = &specular;
        } else if (keyword == "texture") {
            if (pieces.size() < 2)
                ReportLine(path, lineNumber, "texture without a file name");
            else
                textureName = pieces[1];
        }

        // "vertexcolour" takes the mesh's own colours, which its vertices do
        // not carry here: the colour stays as it is.
        if (!color || (pieces.size() >= 2 && pieces[1] == "vertexcolour"))
            return;
        // Three values leave the colour opaque.
        float rgba[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        const size_t values = pieces.size() == 4 ? 3 : 4;
        bool ok = pieces.size() > values;
        for (size_t i = 0; i < values && ok; ++i)
            ok = TryToFloat(pieces[i + 1], rgba[i]);
        if (ok)
            *color = Vector4<float>(rgba[0], rgba[1], rgba[2], rgba[3]);
        else
            ReportLine(path, lineNumber, "colour needs three or four numbers");
    };
    // A '{': outside every block it opens a material only after a named
    // "material" statement; abstract blocks, samplers and programs make none.
    const auto openBlock = [&]() {
        if (blocks.empty()) {
            const bool material = lastKeyword == "material" && !name.empty();
            blocks.push_back(Block{material, material, {0, 0, 0}});
            textureName.clear();
            normalMapName.clear();
            ambient = kDefaultAmbient;
            diffuse = kDefaultDiffuse;
            specular = kDefaultSpecular;
        } else {
            blocks.push_back(Opened(blocks.back(), lastKeyword));
        }
        lastKeyword.clear();
    };
    // The material of the outermost block, at its closing brace.
    const auto emitMaterial = [&]() {
        ++emitted;
        boost::shared_ptr<IMaterialEffect> material = MaterialEffectFactory::Create();
        if (!material) {
            ReportLine(path, lineNumber, "no renderer makes material effects");
            return;
        }
        material->SetAmbientColor(ambient);
        material->SetDiffuseColor(diffuse);
        material->SetSpecularColor(specular);
        material->SetShadowReceiver(true);
        material->AddLightIndex(0);
        if (!textureName.empty()) {
            boost::shared_ptr<ITexture> texture = GetTexture(textureName);
            material->SetDiffuseTexture(texture);
            material->SetAmbientTexture(texture);
        }
        if (!normalMapName.empty())
            material->SetNormalMap(GetTexture(normalMapName));
        read.insert(std::make_pair(name, material));
    };

    bool inComment = false;
    size_t next = 0;
    // Windows editors begin the text with a byte-order mark.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        next = 3;
    while (NextLine(text, next, line)) {
        ++lineNumber;
        // CR LF files read like LF files.
        if (!line.empty() && line[line.size() - 1] == '\r')
            line.erase(line.size() - 1);
        StripComments(line, inComment);

        // Braces end statements as line breaks do, "texture_unit { texture
        // a.png }" reading as four lines would; a name ends at a brace.
        for (size_t start = 0;;) {
            const size_t brace = std::min(line.find_first_of("{}", start), line.size());
            readStatement(line.substr(start, brace - start));
            if (brace == line.size())
                break;
            start = brace + 1;
            if (line[brace] == '{') {
                openBlock();
                continue;
            }
            if (blocks.empty())
                return failed("line " + std::to_string(lineNumber) + ": '}' closes no block");
            const bool material = blocks.size() == 1 && blocks.back().m_material;
            blocks.pop_back();
            lastKeyword.clear();
            if (material)
                emitMaterial();
        }
    }

    if (!blocks.empty())
        return failed("a block is not closed at the end of the file (cut short?)");
    if (inComment)
        return failed("a /* comment is not closed at the end of the file (cut short?)");
    if (emitted == 0)
        return failed(line.empty() && lineNumber == 0 ? "is empty" : "holds no material");
    materials->insert(read.begin(), read.end());
    return true;
}

} // namespace Vorm
