#pragma once
#include <array>
#include <string_view>

#include "tools/sprites/Canvas.h"

namespace bs::sprites {

// The animals of the choir and the rain, as a child knows them. Their pictures are
// sprites/animals/<Name>_rest.png and <Name>_sing.png (mouth open, a note beside it).
enum class Animal { Cat, Dog, Frog, Bird, Duck, Cow, Sheep, Pig, Owl, Mouse };
constexpr std::array<std::string_view, 10> ANIMAL_NAMES{"Cat", "Dog",   "Frog", "Bird", "Duck",
                                                        "Cow", "Sheep", "Pig",  "Owl",  "Mouse"};
constexpr int ANIMAL_PICTURE_SIZE = 256;

void PaintAnimal(Canvas& c, Animal animal, bool singing);

// What falls in the animal rain: sprites/minigames/drop_<Name>.png.
enum class DropObject { Star, Heart, Note, Snowflake, Candy, Flower };
constexpr std::array<std::string_view, 6> DROP_OBJECT_NAMES{"Star", "Heart", "Note", "Snowflake", "Candy", "Flower"};
constexpr int DROP_PICTURE_SIZE = 112;

void PaintDropObject(Canvas& c, DropObject object);

// The rain's finale: a turning sunburst, fireworks and falling confetti (sprites/minigames/finale_*.png).
void PaintFinaleBurst(Canvas& c);
void PaintFinaleFireworks(Canvas& c);
void PaintFinaleConfetti(Canvas& c);

}  // namespace bs::sprites
