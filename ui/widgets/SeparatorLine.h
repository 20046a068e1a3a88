#pragma once

#include "ui/Panels.h"

namespace sorvik::component
{
/** A thin rule, 1.5 pixels thick, across the middle of the component in kColorBoxOutline. */
class SeparatorLine : public Component
{
public:
    enum Direction
    {
        horizontal = 0,
        vertical = 1
    };

    explicit SeparatorLine (Direction direction);

    void paint (juce::Graphics& g) override;

private:
    Direction direction;
};
} // namespace sorvik::component
