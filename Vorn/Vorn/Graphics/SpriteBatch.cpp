#include <Vorn/Graphics/SpriteBatch.hpp>

#include <SFML/Graphics/PrimitiveType.hpp>
#include <SFML/Graphics/RenderStates.hpp>
#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Graphics/Sprite.hpp>

#include <cstdlib>

namespace vorn {

int SpriteBatch::scopes_ = 0;
bool SpriteBatch::enabled_ = true;
sf::RenderTarget* SpriteBatch::target_ = nullptr;
const sf::Texture* SpriteBatch::texture_ = nullptr;
std::vector<sf::Vertex> SpriteBatch::vertices_;

SpriteBatch::Scope::Scope() { ++scopes_; }

SpriteBatch::Scope::~Scope() {
    if (--scopes_ == 0) {
        flush();
    }
}

bool SpriteBatch::add(sf::RenderTarget& target, const sf::Sprite& sprite) {
    const sf::Texture* const texture = sprite.getTexture();
    if (!enabled_ || scopes_ == 0 || texture == nullptr) {
        return false;
    }
    if (&target != target_ || texture != texture_) {
        flush();
        target_ = &target;
        texture_ = texture;
    }
    // The sprite's own four corners, as SFML lays them out: a strip from the top-left corner
    // down, then across. SFML moves a sprite's corners into place on the processor with this
    // same transform before it draws them, so the positions are the same to the last bit.
    const sf::IntRect clip = sprite.getTextureRect();
    const auto width = static_cast<float>(std::abs(clip.width));
    const auto height = static_cast<float>(std::abs(clip.height));
    const auto left = static_cast<float>(clip.left);
    const auto top = static_cast<float>(clip.top);
    const float right = left + static_cast<float>(clip.width);
    const float bottom = top + static_cast<float>(clip.height);
    const sf::Transform& transform = sprite.getTransform();
    const sf::Color colour = sprite.getColor();
    const sf::Vertex corners[4] = {
        sf::Vertex(transform.transformPoint(0.0f, 0.0f), colour, sf::Vector2f(left, top)),
        sf::Vertex(transform.transformPoint(0.0f, height), colour, sf::Vector2f(left, bottom)),
        sf::Vertex(transform.transformPoint(width, 0.0f), colour, sf::Vector2f(right, top)),
        sf::Vertex(transform.transformPoint(width, height), colour, sf::Vector2f(right, bottom)),
    };
    // The strip's two triangles, split along the same diagonal.
    for (const int corner : {0, 1, 2, 2, 1, 3}) {
        vertices_.push_back(corners[corner]);
    }
    return true;
}

void SpriteBatch::flush() {
    if (!vertices_.empty() && target_ != nullptr) {
        target_->draw(vertices_.data(), vertices_.size(), sf::Triangles,
                      sf::RenderStates(texture_));
    }
    vertices_.clear();
    target_ = nullptr;
    texture_ = nullptr;
}

void SpriteBatch::setEnabled(bool enabled) {
    flush();
    enabled_ = enabled;
}

bool SpriteBatch::isEnabled() { return enabled_; }

} // namespace vorn
