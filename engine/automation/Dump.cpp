/*
 * Turns the running scene into trace text or a picture. writeDumpEvent builds one "dump" event
 * from the scene, the input flag, the state provider and a layer's own members, and dumpNodes
 * supplies the node list. That list comes from collect, which walks the tree and calls nodeJson
 * for named nodes. A missing scene still gives an event, with an empty scene name, no members and
 * no nodes.
 */
#include "engine/automation/Dump.h"

#include "engine/automation/Trace.h"
#include "engine/director/Director.h"
#include "engine/render/Png.h"
#include "engine/scene/Layer.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Scene.h"

#include <cmath>

namespace vt {

namespace {

// Returns a reference, so the same function serves to read the provider and to replace it. The
// static inside is built on first use, whatever the order in which files are initialised.
std::function<std::string()>& stateProvider() {
    static std::function<std::string()> provider;
    return provider;
}

// Rounds to three decimals in double, so 0.12345 becomes 0.123 and float noise stays out of the
// dump.
double rounded(float v) {
    return std::round(static_cast<double>(v) * 1000.0) / 1000.0;
}

std::string nodeJson(Node& node, const std::string& parentName) {
    // A position is relative to the parent, so the parent converts it; a node without a parent is
    // taken to be in world space already.
    const Vec2 world = node.parent() ? node.parent()->convertToWorldSpace(node.position()) : node.position();
    const Rect box = node.worldBoundingBox();
    JsonObject o;
    o.add("name", node.name());
    if (parentName.empty())
        o.addNull("parent");
    else
        o.add("parent", parentName);
    const std::string file = node.dumpFile();
    if (file.empty())
        o.addNull("file");
    else
        o.add("file", file);
    o.add("x", rounded(node.positionX())).add("y", rounded(node.positionY()));
    o.add("wx", rounded(world.x)).add("wy", rounded(world.y));
    o.add("sx", rounded(node.scaleX()))
        .add("sy", rounded(node.scaleY()))
        .add("rot", rounded(node.rotation()));
    o.add("opacity", static_cast<int>(node.opacity())).add("visible", node.isVisible());
    o.add("z", node.localZOrder()).add("tag", node.tag()).add("actions", node.numberOfRunningActions());
    JsonArray b;
    b.add(rounded(box.minX()))
        .add(rounded(box.minY()))
        .add(rounded(box.size.width))
        .add(rounded(box.size.height));
    o.addRaw("box", b.str());
    if (const auto* bar = dynamic_cast<const ProgressTimer*>(&node))
        o.add("percent", rounded(bar->percentage()));
    node.dumpExtra(o);
    return o.str();
}

void collect(Node& node, const std::string& namedAncestor, JsonArray& out) {
    // An unnamed node is not written, but its children are, and they report the nearest named
    // ancestor: a "button" inside an unnamed node inside "menu" gets the parent "menu".
    std::string ancestor = namedAncestor;
    if (!node.name().empty()) {
        out.addRaw(nodeJson(node, namedAncestor));
        ancestor = node.name();
    }
    for (const auto& child : node.children())
        collect(*child, ancestor, out);
}

} // namespace

void setStateProvider(std::function<std::string()> provider) {
    stateProvider() = std::move(provider);
}

std::string dumpNodes(Node* root) {
    JsonArray nodes;
    if (root) collect(*root, "", nodes);
    return nodes.str();
}

void writeDumpEvent() {
    Director& director = Director::instance();
    Scene* scene = director.runningScene();
    JsonObject fields;
    fields.add("scene", scene ? scene->layerClassName() : std::string());
    fields.add("input", director.isInputEnabled());
    // The provider's text goes in unquoted, so it must be a complete JSON value.
    fields.addRaw("state", stateProvider() ? stateProvider()() : "{}");
    JsonObject members;
    if (scene)
        for (const auto& child : scene->children())
            if (auto* layer = dynamic_cast<Layer*>(child.get())) {
                layer->dumpMembers(members);
                // Only the first Layer child adds members, so two layers can't write the same key
                // twice.
                break;
            }
    fields.addRaw("members", members.str());
    fields.addRaw("nodes", dumpNodes(scene));
    Trace::instance().write("dump", fields);
}

bool saveScreenshot(const std::string& path, std::string* error) {
    // The picture has the design size, whatever the size of the window.
    Image frame(static_cast<int>(Director::kDesignWidth), static_cast<int>(Director::kDesignHeight));
    Director::instance().drawFrame(frame);
    return savePng(path, frame, error);
}

} // namespace vt
