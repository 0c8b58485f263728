#pragma once

#include <boost/any.hpp>

#include <string>
#include <unordered_map>

namespace sf {
class Font;
}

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
    // Loads `object` from `path`: through its own loadFromFile, which reports a failure itself,
    // or, for a font, SFML's, whose failure is reported here in the engine's words.
    template <typename T>
    static void load(T& object, const std::string& path);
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
    if (loadable(path))
        load(object, path);
    return object;
}

template <typename T>
void Resources::load(T& object, const std::string& path) {
    object.loadFromFile(path);
}
