#pragma once

#include <boost/any.hpp>

#include <string>
#include <unordered_map>

namespace sf {
class Font;
}

namespace vorn {
class Image;
class Music;
class SoundEffect;
} // namespace vorn

/// Loads each asset file once per run and hands out the loaded object by
/// reference, so a texture, sound buffer, music stream or font exists once
/// however many entities copy it.
class Resources {
public:
    Resources() = delete;

    /// The object stored under `path`, loaded on the first call for that path.
    /// A file that fails to load leaves its empty object cached, and so does a
    /// path that names something other than a regular file, which is not read
    /// at all (a directory, FIFO or device). Either is named once on the standard
    /// error stream with the reason, fonts included. Asking for a path under a
    /// type other than the one it was first asked for throws boost::bad_any_cast
    /// and leaves the entry as it was.
    template <typename T>
    static T& get(const std::string& path);

private:
    using Cache = std::unordered_map<std::string, boost::any>;

    // Built on first use, so other files' static initialisers may already ask
    // for resources; destroyed with the other statics at exit.
    static Cache& resources();
    // Whether the loader may be handed `path` (vorn::LoadableFile::admits).
    static bool loadable(const std::string& path);
    // Loads `object` from `path`, the file admitted once: the engine's own loaders admit it
    // themselves and report a failure; for a font, or an object of another type, the file is
    // admitted here first, and a font that SFML fails to load is reported in the engine's words.
    template <typename T>
    static void load(T& object, const std::string& path);
    static void load(vorn::Image& image, const std::string& path);
    static void load(vorn::SoundEffect& sound, const std::string& path);
    static void load(vorn::Music& music, const std::string& path);
    static void load(sf::Font& font, const std::string& path);
};

template <typename T>
T& Resources::get(const std::string& path) {
    Cache& cache = resources();
    if (const auto found = cache.find(path); found != cache.end())
        return boost::any_cast<T&>(found->second);

    const auto inserted = cache.emplace(path, T{}).first;
    T& object = boost::any_cast<T&>(inserted->second);
    // Loaded in place: a copy would lose the shares that the cache must own.
    load(object, path);
    return object;
}

template <typename T>
void Resources::load(T& object, const std::string& path) {
    if (loadable(path))
        object.loadFromFile(path);
}
