// Layout.h: scenes and templates as data. A layout file is JSON: a template is one object,
// a scene is {"objects": [...]}. An object:
//   { "name": "UIGame", "active": true,
//     "position": [x, y, z], "scale": [1, 1, 1], "rotation": 0,
//     "rect": { "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5], "sizeDelta": [0, 0] },
//     "components": [ { "type": "Image", "sprite": "rounded", "color": "#ffffff" }, ... ],
//     "children": [ ... ] }
// or { "prefab": "Prefabs/UIDailyItem", ...overrides of the fields above, extra children }.
// Components are made by registered type name and read their own settings; references to
// other objects are names (or "A/B" paths), bound once the whole file is built, first among
// the file's own objects, then in the scene. Lifecycle hooks run only after binding, so
// Awake sees every reference. Any fault throws LayoutError naming the file and the object.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/GameObject.h"
#include "engine/Math.h"

namespace engine {

class Scene;

class LayoutError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class LayoutReader {
public:
    LayoutReader(const nlohmann::json& settings, std::string where, class LayoutBuild& build)
        : json_(settings), where_(std::move(where)), build_(build) {}

    const nlohmann::json& json() const { return json_; }
    bool has(const char* key) const { return json_.contains(key); }

    float getFloat(const char* key, float def) const;
    int getInt(const char* key, int def) const;
    bool getBool(const char* key, bool def) const;
    std::string getString(const char* key, const std::string& def = "") const;
    Vec2 getVec2(const char* key, Vec2 def) const;
    Vec3 getVec3(const char* key, Vec3 def) const;
    Color getColor(const char* key, Color def) const;
    std::vector<std::string> getStrings(const char* key) const;

    // References by name, filled once the whole layout is built.
    // `out` is a plain pointer or a Ref (for targets kept across frames).
    void object(const char* key, GameObject*& out);
    void object(const char* key, Ref<GameObject>& out);
    void objects(const char* key, std::vector<GameObject*>& out);
    template <class T>
    void component(const char* key, T*& out) {
        componentInto<T>(key, out);
    }
    template <class T>
    void component(const char* key, Ref<T>& out) {
        componentInto<T>(key, out);
    }
    template <class T>
    void components(const char* key, std::vector<T*>& out) {
        componentsInto<T>(key, out);
    }
    template <class T>
    void components(const char* key, std::vector<Ref<T>>& out) {
        componentsInto<T>(key, out);
    }
    // Runs after every reference of the layout is bound (before any lifecycle hook).
    void later(std::function<void()> fn);

    [[noreturn]] void fail(const std::string& message) const;
    const std::string& where() const { return where_; }

private:
    template <class T, class Out>
    void componentInto(const char* key, Out& out) {
        if (!has(key) || json_[key].is_null()) return;
        std::string name = refName(key, json_[key]);
        later([b = &build_, w = where_, name, &out, key = std::string(key)] {
            GameObject* o = resolveIn(*b, w, name, key);
            T* found = o->GetComponent<T>();
            if (!found) failAt(w, "object '" + name + "' named by '" + key + "' has no component of the wanted type");
            out = found;
        });
    }
    template <class T, class Out>
    void componentsInto(const char* key, std::vector<Out>& out) {
        if (!has(key)) return;
        if (!json_[key].is_array()) fail(std::string("'") + key + "' must be a list of object names");
        std::vector<std::string> names;
        for (auto& v : json_[key]) names.push_back(refName(key, v));
        later([b = &build_, w = where_, names, &out, key = std::string(key)] {
            out.clear();
            for (auto& name : names) {
                GameObject* o = resolveIn(*b, w, name, key);
                T* t = o->GetComponent<T>();
                if (!t) failAt(w, "object '" + name + "' named by '" + key + "' has no component of the wanted type");
                out.push_back(t);
            }
        });
    }
    std::string refName(const char* key, const nlohmann::json& v) const;
    // Binding runs after this reader is gone, so these take what they need by value.
    static GameObject* resolveIn(class LayoutBuild& b, const std::string& where, const std::string& name,
                                 const std::string& key);
    [[noreturn]] static void failAt(const std::string& where, const std::string& message);
    const nlohmann::json& json_;
    std::string where_;
    class LayoutBuild& build_;
};

// Layout files parsed once per scene: a board instantiates the same cell and clue templates
// a hundred times, and the packaged files do not change while the game runs.
class TemplateCache {
public:
    // The parsed file, or nullptr when it has not been read yet.
    const nlohmann::json* find(const std::string& path) const;
    const nlohmann::json& add(const std::string& path, nlohmann::json parsed);

private:
    std::unordered_map<std::string, std::unique_ptr<const nlohmann::json>> files_;
};

// Builds layout files into a scene.
class LayoutLoader {
public:
    // A template under parent. `resourcePath` is for messages and nested templates.
    static GameObject* InstantiateTemplate(Scene& scene, const std::string& resourcePath, GameObject* parent);
    // Every object of a scene file at the root.
    static std::vector<GameObject*> LoadSceneFile(Scene& scene, const std::string& resourcePath);
    // From text already read (tests).
    static std::vector<GameObject*> LoadFromText(Scene& scene, const std::string& text, const std::string& fileName,
                                                 GameObject* parent);
};

}  // namespace engine
