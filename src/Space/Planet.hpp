#pragma once

// A planet of the play field: a picture in one of three colours, drawn at
// random, with a name box just above its top-left corner that shows while
// the player's ship touches it. The ship tells the colours apart by the
// planet's types: "Planet" and one of "BluePlanet", "GreenPlanet", "RedPlanet".

#include <Vorn/System/Entity.hpp>
#include <Vorn/System/Vector.hpp>
#include <Vorn/Utility/observing_ptr.hpp>

#include <string>

class Dialog;

class Planet : public vorn::Entity {
public:
    Planet(vorn::Vector<float> pos, const std::string& name);
    ~Planet() override;

    // Loads the picture of every colour through the resource cache, whichever colours the
    // planets draw: a picture file that cannot be used is then reported in every game, not only
    // in one that makes a planet of its colour.
    static void loadPictures();

    // Makes the name box, hidden, in the planet's world.
    void onAdded() override;
    void update() override;

    void setNameVisible(bool visible);

    const std::string& getName() const;
    // 1 blue, 2 green, 3 red.
    int getColor() const;
    // Null until the planet has been added to a world.
    vorn::observing_ptr<Dialog> getNameDialog() const;

private:
    vorn::observing_ptr<Dialog> nameDialog_;
    std::string name_;
    int color_;
};
