#include <Vorn/Utility/Resources.hpp>

#include <Vorn/Audio/Music.hpp>
#include <Vorn/Audio/SoundEffect.hpp>
#include <Vorn/Graphics/Image.hpp>
#include <Vorn/Utility/FileReport.hpp>
#include <Vorn/Utility/LoadableFile.hpp>
#include <Vorn/Utility/SfmlErrorStream.hpp>

#include <SFML/Graphics/Font.hpp>

Resources::Cache& Resources::resources() {
    // A local static is built the first time any file asks for a resource,
    // whatever order the files' statics are built in.
    // The cached music streams from threads of their own until the cache is
    // destroyed at exit; the guarded error stream, built first, outlives them.
    vorn::SfmlErrorStream::guard();
    static Cache cache(10);
    return cache;
}

bool Resources::loadable(const std::string& path) { return vorn::LoadableFile::admits(path); }

void Resources::load(vorn::Image& image, const std::string& path) { image.loadFromFile(path); }

void Resources::load(vorn::SoundEffect& sound, const std::string& path) {
    sound.loadFromFile(path);
}

void Resources::load(vorn::Music& music, const std::string& path) { music.loadFromFile(path); }

// A text in a font that failed to load shows nothing, its size 0 x 0.
void Resources::load(sf::Font& font, const std::string& path) {
    if (loadable(path))
        vorn::FileReport::attempt(path, vorn::FileReport::undecodableFont,
                                  [&] { return font.loadFromFile(path); });
}
