// Layout.cpp: building scene objects from layout files.
#include "engine/Layout.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <type_traits>

#include "engine/ComponentRegistry.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "platform/Json.h"
#include "platform/Resources.h"

namespace engine {

// Turns layout JSON into scene objects in phases that must stay in order. Text is depth-checked
// and parsed, then buildObject and buildBody walk the tree recursively, creating objects and
// letting components read their settings through LayoutReader. References are only queued at that
// point, as functions in the shared LayoutBuild, and build runs them once all the objects exist.
// Lifecycle is suspended until then, and the top objects are activated last. A fault during
// building or binding destroys the top-level objects made so far and is thrown on to the caller.
class LayoutBuild {
public:
    LayoutBuild(Scene& s, std::string file) : scene(s), fileName(std::move(file)) {}
    Scene& scene;
    std::string fileName;
    std::vector<GameObject*> built;  // roots of what this build made
    // Run in order of registration at the end of build; reference bindings hold a pointer to this
    // object, so they must not outlive it.
    std::vector<std::function<void()>> bindings;
    int depth = 0;  // template nesting, to stop a template that includes itself
    GameObject* topParent = nullptr;
    std::vector<GameObject*> made;  // every top-level object made so far, for clean-up on failure
};

namespace {

using nlohmann::json;

json parseFile(const std::string& text, const std::string& fileName) {
    // The build walks the tree recursively: a file nested too deep is refused before it.
    if (!platform::jsonDepthWithin(text))
        throw LayoutError(fileName + ": nested deeper than " + std::to_string(platform::kMaxJsonDepth) + " levels");
    try {
        return json::parse(text);
    } catch (const json::exception& e) {  // out_of_range too: a number beyond a double
        throw LayoutError(fileName + ": JSON syntax error: " + e.what());
    }
}

const json& loadTemplateJson(Scene& scene, const std::string& path) {
    if (const json* cached = scene.templates().find(path)) return *cached;
    auto* res = scene.services().find<platform::Resources>();
    if (!res) throw LayoutError(path + ": no resources to load layouts from");
    auto text = res->LoadText(path);
    if (!text) throw LayoutError(path + ": layout file not found");
    return scene.templates().add(path, parseFile(*text, path));
}

// Numbers in layouts are finite and fit a float; anything else would turn into infinities or
// undefined conversions further in.
bool finiteFloat(const json& v) {
    if (!v.is_number()) return false;
    double d = v.get<double>();
    // The double is tested before narrowing: 1e39 is finite as a double but beyond a float's
    // maximum of about 3.4e38, so it is refused.
    return std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max();
}

float floatOf(const json& v, const std::string& where, const char* key) {
    if (!finiteFloat(v)) throw LayoutError(where + ": '" + key + "' must be a finite number");
    return v.get<float>();
}

// The key must be present: reading a missing key of a const json with [] is undefined, so callers
// test contains first.
template <class T>
T memberOf(const json& j, const char* key, const std::string& where, const char* what) {
    const json& v = j[key];
    bool ok = false;
    if constexpr (std::is_same_v<T, std::string>)
        ok = v.is_string();
    else if constexpr (std::is_same_v<T, bool>)
        ok = v.is_boolean();
    if (!ok) throw LayoutError(where + ": '" + key + "' must be " + what);
    return v.get<T>();
}

Vec2 vec2Of(const json& v, const std::string& where, const char* key) {
    if (!v.is_array() || v.size() < 2 || !finiteFloat(v[0]) || !finiteFloat(v[1]))
        throw LayoutError(where + ": '" + key + "' must be [x, y] of finite numbers");
    return {v[0].get<float>(), v[1].get<float>()};
}

// A lone number fills all three axes, so a scale of 2 gives (2, 2, 2). With two entries z comes
// from defZ: a scale of [2, 3] becomes (2, 3, 1), while a position of [2, 3] becomes (2, 3, 0).
Vec3 vec3Of(const json& v, const std::string& where, const char* key, float defZ) {
    if (v.is_number()) {
        float f = floatOf(v, where, key);
        return {f, f, f};
    }
    if (!v.is_array() || v.size() < 2) throw LayoutError(where + ": '" + key + "' must be [x, y] or [x, y, z]");
    for (auto& x : v)
        if (!finiteFloat(x)) throw LayoutError(where + ": '" + key + "' must hold finite numbers");
    return {v[0].get<float>(), v[1].get<float>(), v.size() > 2 ? v[2].get<float>() : defZ};
}

void applyAnchorPreset(RectData& r, const std::string& preset, const std::string& where) {
    struct P {
        const char* name;
        Vec2 min, max, pivot;
    };
    static const P kPresets[] = {
        {"stretch", {0, 0}, {1, 1}, {0.5f, 0.5f}},
        {"center", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}},
        {"top", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}},
        {"bottom", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}},
        {"left", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}},
        {"right", {1, 0.5f}, {1, 0.5f}, {1, 0.5f}},
        {"topLeft", {0, 1}, {0, 1}, {0, 1}},
        {"topRight", {1, 1}, {1, 1}, {1, 1}},
        {"bottomLeft", {0, 0}, {0, 0}, {0, 0}},
        {"bottomRight", {1, 0}, {1, 0}, {1, 0}},
        {"topStretch", {0, 1}, {1, 1}, {0.5f, 1}},
        {"bottomStretch", {0, 0}, {1, 0}, {0.5f, 0}},
        {"middleStretch", {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}},
    };
    for (auto& p : kPresets) {
        if (preset == p.name) {
            r.anchorMin = p.min;
            r.anchorMax = p.max;
            r.pivot = p.pivot;
            // Only this preset also clears the size. Callers apply explicit sizes after the
            // preset, so a size given beside "stretch" still takes effect.
            if (preset == "stretch") r.sizeDelta = {0, 0};
            return;
        }
    }
    throw LayoutError(where + ": unknown anchor preset '" + preset + "'");
}

// Writes only the fields present, which lets the same code apply a template's overrides without
// resetting the rest. Order decides conflicts: presets come before single anchor fields, and with
// rect.sizeDelta [10, 10], rect.size [20, 20] and an outer size of [30, 30], the last one written,
// [30, 30], stays.
void applyObjectFields(GameObject* obj, const json& j, const std::string& where) {
    if (j.contains("name")) obj->setName(memberOf<std::string>(j, "name", where, "text"));
    if (j.contains("position")) obj->localPosition = vec3Of(j["position"], where, "position", 0);
    if (j.contains("scale")) obj->localScale = vec3Of(j["scale"], where, "scale", 1);
    if (j.contains("rotation")) obj->localRotationZ = floatOf(j["rotation"], where, "rotation");
    if (j.contains("anchor")) applyAnchorPreset(obj->rect, memberOf<std::string>(j, "anchor", where, "text"), where);
    if (j.contains("rect")) {
        const json& r = j["rect"];
        if (!r.is_object()) throw LayoutError(where + ": 'rect' must be an object");
        if (r.contains("anchor"))
            applyAnchorPreset(obj->rect, memberOf<std::string>(r, "anchor", where, "text"), where);
        if (r.contains("anchorMin")) obj->rect.anchorMin = vec2Of(r["anchorMin"], where, "anchorMin");
        if (r.contains("anchorMax")) obj->rect.anchorMax = vec2Of(r["anchorMax"], where, "anchorMax");
        if (r.contains("pivot")) obj->rect.pivot = vec2Of(r["pivot"], where, "pivot");
        if (r.contains("sizeDelta")) obj->rect.sizeDelta = vec2Of(r["sizeDelta"], where, "sizeDelta");
        if (r.contains("size")) obj->rect.sizeDelta = vec2Of(r["size"], where, "size");
    }
    if (j.contains("size")) obj->rect.sizeDelta = vec2Of(j["size"], where, "size");
}

GameObject* buildObject(LayoutBuild& b, const json& j, GameObject* parent, const std::string& file);

void buildBody(LayoutBuild& b, GameObject* obj, const json& j, const std::string& file) {
    std::string where = file + ": object '" + obj->name() + "'";
    applyObjectFields(obj, j, where);
    where = file + ": object '" + obj->name() + "'";
    if (j.contains("components")) {
        if (!j["components"].is_array()) throw LayoutError(where + ": 'components' must be a list");
        for (const json& cj : j["components"]) {
            if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
                throw LayoutError(where + ": every component needs a \"type\"");
            std::string type = cj["type"].get<std::string>();
            auto comp = b.scene.services().get<ComponentRegistry>().create(type);
            if (!comp) throw LayoutError(where + ": unknown component type '" + type + "'");
            Component* c = obj->AddComponentPtr(std::move(comp));
            // The reader lasts only for this turn of the loop. Queued reference bindings copy its
            // texts but refer to the variables passed in, so a component that hands over its own
            // fields must still exist when they run.
            LayoutReader reader(cj, where + " component '" + type + "'", b);
            try {
                c->Deserialize(reader);
            } catch (const LayoutError&) {
                // This error already names the place, so it passes through unwrapped; other
                // exceptions, such as a json type error, get the place added below.
                throw;
            } catch (const std::exception& e) {
                throw LayoutError(reader.where() + ": bad setting: " + e.what());
            }
        }
    }
    if (j.contains("children")) {
        if (!j["children"].is_array()) throw LayoutError(where + ": 'children' must be a list");
        for (const json& cj : j["children"]) buildObject(b, cj, obj, file);
    }
    // Activity last, so a hidden object's children are still built normally.
    if (j.contains("active")) obj->SetActive(memberOf<bool>(j, "active", where, "true or false"));
}

// A "prefab" entry is built in two passes over one object: first from the template's JSON, then
// buildBody runs again with this entry, so its fields override while its components and children
// are added. The template pass gets the template's path as file, so faults name the file they are
// in.
GameObject* buildObject(LayoutBuild& b, const json& j, GameObject* parent, const std::string& file) {
    if (!j.is_object()) throw LayoutError(file + ": every object must be a JSON object");
    if (j.contains("prefab")) {
        std::string path = memberOf<std::string>(j, "prefab", file + ": an object", "a template path");
        // The count covers templates being built inside one another, not their total: sixteen
        // levels pass and the seventeenth throws. It is not lowered after a throw, since the whole
        // build is then abandoned.
        if (++b.depth > 16) throw LayoutError(file + ": templates nest too deeply at '" + path + "'");
        const json& t = loadTemplateJson(b.scene, path);
        GameObject* obj = buildObject(b, t, parent, path);
        --b.depth;
        buildBody(b, obj, j, file);  // overrides, extra components and children
        return obj;
    }
    std::string name =
        j.contains("name") ? memberOf<std::string>(j, "name", file + ": an object", "text") : "GameObject";
    GameObject* obj = b.scene.CreateObject(name, parent);
    // Recorded before its body is built, so an object that fails halfway is destroyed too. Nested
    // objects are left out because their parent is never topParent.
    if (parent == b.topParent) b.made.push_back(obj);
    buildBody(b, obj, j, file);
    return obj;
}

// The destructor resumes lifecycle on every way out of the scope, exceptions included, so a failed
// layout does not leave the scene suspended.
struct SuspendGuard {
    Scene& s;
    explicit SuspendGuard(Scene& sc) : s(sc) { s.suspendLifecycle(true); }
    ~SuspendGuard() { s.suspendLifecycle(false); }
};

std::vector<GameObject*> build(Scene& scene, const json& root, const std::string& file, GameObject* parent) {
    LayoutBuild b(scene, file);
    b.topParent = parent;
    std::vector<GameObject*> tops;
    {
        // Stands outside the try, so lifecycle is still suspended while the catch block destroys
        // what was made.
        SuspendGuard guard(scene);
        try {
            if (root.is_object() && root.contains("objects")) {
                if (!root["objects"].is_array()) throw LayoutError(file + ": 'objects' must be a list");
                for (const json& o : root["objects"]) {
                    tops.push_back(buildObject(b, o, parent, file));
                    b.built = tops;
                }
            } else {
                tops.push_back(buildObject(b, root, parent, file));
            }
            b.built = tops;
            // A binding must not call later on this build: growing the list could invalidate the
            // loop's iterators.
            for (auto& fn : b.bindings) fn();
        } catch (...) {
            for (GameObject* t : b.made) scene.DestroyImmediate(t);
            throw;
        }
    }
    for (GameObject* t : tops) scene.activateBuilt(t);
    return tops;
}

}  // namespace

// A missing key gives the default, but a key set to null counts as present and is refused as not a
// number.
float LayoutReader::getFloat(const char* key, float def) const {
    if (!has(key)) return def;
    return floatOf(json_[key], where_, key);
}
int LayoutReader::getInt(const char* key, int def) const {
    if (!has(key)) return def;
    const nlohmann::json& v = json_[key];
    if (!v.is_number()) fail(std::string("'") + key + "' must be a number");
    double d = v.get<double>();
    // Whole values pass however they are written, so 3.0 gives 3 and 3.5 is refused. The range
    // test must come before the cast, as converting an out-of-range double to int is undefined.
    if (!std::isfinite(d) || d != std::floor(d) || d < std::numeric_limits<int>::min() ||
        d > std::numeric_limits<int>::max())
        fail(std::string("'") + key + "' must be a whole number that fits an int");
    if (v.is_number_unsigned() && v.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int>::max()))
        fail(std::string("'") + key + "' must be a whole number that fits an int");
    return static_cast<int>(d);
}
bool LayoutReader::getBool(const char* key, bool def) const {
    if (!has(key)) return def;
    if (!json_[key].is_boolean()) fail(std::string("'") + key + "' must be true or false");
    return json_[key].get<bool>();
}
std::string LayoutReader::getString(const char* key, const std::string& def) const {
    if (!has(key)) return def;
    if (!json_[key].is_string()) fail(std::string("'") + key + "' must be text");
    return json_[key].get<std::string>();
}
Vec2 LayoutReader::getVec2(const char* key, Vec2 def) const { return has(key) ? vec2Of(json_[key], where_, key) : def; }
// A two-entry list keeps the default's z, so [1, 2] with a default of (0, 0, 5) gives (1, 2, 5).
Vec3 LayoutReader::getVec3(const char* key, Vec3 def) const {
    return has(key) ? vec3Of(json_[key], where_, key, def.z) : def;
}
Color LayoutReader::getColor(const char* key, Color def) const {
    if (!has(key)) return def;
    const auto& v = json_[key];
    if (v.is_string()) {
        auto c = Color::fromHex(v.get<std::string>());
        if (!c) fail(std::string("'") + key + "' must be \"#rrggbb\" or \"#rrggbbaa\"");
        return *c;
    }
    if (v.is_array() && (v.size() == 3 || v.size() == 4) && std::all_of(v.begin(), v.end(), finiteFloat))
        return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v.size() == 4 ? v[3].get<float>() : 1.0f};
    fail(std::string("'") + key + "' must be a colour");
}
std::vector<std::string> LayoutReader::getStrings(const char* key) const {
    std::vector<std::string> out;
    if (!has(key)) return out;
    if (!json_[key].is_array()) fail(std::string("'") + key + "' must be a list");
    for (auto& v : json_[key]) {
        if (!v.is_string()) fail(std::string("'") + key + "' must be a list of texts");
        out.push_back(v.get<std::string>());
    }
    return out;
}

void LayoutReader::fail(const std::string& message) const { failAt(where_, message); }
void LayoutReader::failAt(const std::string& where, const std::string& message) {
    throw LayoutError(where + ": " + message);
}

// Shares one list with the reference bindings, run in order of registration, so a function sees
// filled the references its component requested before it.
void LayoutReader::later(std::function<void()> fn) { build_.bindings.push_back(std::move(fn)); }

std::string LayoutReader::refName(const char* key, const nlohmann::json& v) const {
    if (!v.is_string()) fail(std::string("'") + key + "' must name an object");
    return v.get<std::string>();
}

// Searches this build's top objects in file order, each before its descendants, and only then the
// scene. The first match wins, so when a template is instantiated many times, each copy binds to
// its own child rather than to a namesake in an earlier copy.
GameObject* LayoutReader::resolveIn(LayoutBuild& b, const std::string& where, const std::string& name,
                                    const std::string& key) {
    for (GameObject* root : b.built) {
        if (root->name() == name) return root;
        if (GameObject* g = root->FindChild(name)) return g;
    }
    if (GameObject* g = b.scene.FindIncludingInactive(name)) return g;
    failAt(where, "'" + key + "' names '" + name + "', but no object has that name");
}

// A missing or null key queues nothing and leaves out as it was. Otherwise out is captured by
// reference, and must stay at the same address until build runs the bindings.
void LayoutReader::object(const char* key, GameObject*& out) {
    if (!has(key) || json_[key].is_null()) return;
    std::string name = refName(key, json_[key]);
    later([b = &build_, w = where_, name, &out, k = std::string(key)] { out = resolveIn(*b, w, name, k); });
}

void LayoutReader::object(const char* key, Ref<GameObject>& out) {
    if (!has(key) || json_[key].is_null()) return;
    std::string name = refName(key, json_[key]);
    later([b = &build_, w = where_, name, &out, k = std::string(key)] { out = resolveIn(*b, w, name, k); });
}

// An absent key keeps the old contents and an empty list clears them at binding time; null is
// refused here, unlike for a single object.
void LayoutReader::objects(const char* key, std::vector<GameObject*>& out) {
    if (!has(key)) return;
    if (!json_[key].is_array()) fail(std::string("'") + key + "' must be a list of object names");
    std::vector<std::string> names;
    for (auto& v : json_[key]) names.push_back(refName(key, v));
    later([b = &build_, w = where_, names, &out, k = std::string(key)] {
        out.clear();
        for (auto& n : names) out.push_back(resolveIn(*b, w, n, k));
    });
}

const json* TemplateCache::find(const std::string& path) const {
    auto it = files_.find(path);
    return it == files_.end() ? nullptr : it->second.get();
}

// A second add for the same path destroys the old document and the references handed out to it, so
// call find first, as loadTemplateJson does. Documents are held by pointer, so adding other files
// does not move one that a build is still reading.
const json& TemplateCache::add(const std::string& path, json parsed) {
    auto& slot = files_[path];
    slot = std::make_unique<const json>(std::move(parsed));
    return *slot;
}

// A file with several objects is built whole but only the first is returned; an empty "objects"
// list gives nullptr.
GameObject* LayoutLoader::InstantiateTemplate(Scene& scene, const std::string& path, GameObject* parent) {
    auto tops = build(scene, loadTemplateJson(scene, path), path, parent);
    return tops.empty() ? nullptr : tops.front();
}

std::vector<GameObject*> LayoutLoader::LoadSceneFile(Scene& scene, const std::string& path) {
    return build(scene, loadTemplateJson(scene, path), path, nullptr);
}

std::vector<GameObject*> LayoutLoader::LoadFromText(Scene& scene, const std::string& text, const std::string& fileName,
                                                    GameObject* parent) {
    // The text is parsed afresh and not cached. The temporary JSON lives until build returns,
    // which is long enough because all bindings have run by then.
    return build(scene, parseFile(text, fileName), fileName, parent);
}

}  // namespace engine
