/*
 * Builds the custom button section: eight rows, each a label and a radio button bound to the
 * CustomButton property with that row's action, and four indented bullet lines under the two
 * toggle rows. Rows take their action, text and y position from parallel arrays by index, so those
 * arrays must keep the order and length of rows. resized places everything at fixed heights inside
 * 20-pixel side margins.
 */
#include "surface/kordan2/Kordan2CustomButtonSettings.h"

#include "userdata/SharedConstants.h"
#include "tree/Identifiers.h"

namespace sorvik::component::kordan2
{
namespace
{
    constexpr const char* rowTexts[] = {
        "Show TONVANE", "Toggle mic preamp styles", "Toggle instrument preamp styles", "Toggle", "Toggle",
        "Dim outputs",  "Mono/stereo outputs",      "Toggle brightness settings",
    };
    constexpr const char* bulletTexts[] = {
        "  mute headphone, unmute speakers",
        "  unmute headphone, mute speakers",
        "  mute headphone and microphone, unmute speakers",
        "  unmute headphone and microphone, mute speakers",
    };
    // Rows 3 and 4 sit 50 apart instead of 25, leaving room for the two bullet lines (bulletY)
    // beneath each.
    constexpr int rowY[] = {0, 25, 50, 75, 125, 175, 200, 225};
    constexpr int bulletY[] = {95, 110, 145, 160};

    CustomSettingsComponent::Row makeRow (CustomSettingsComponent::Action action)
    {
        return {{}, {ref::Paths (id::CustomButton, true), action}};
    }
} // namespace

CustomSettingsComponent::CustomSettingsComponent (DeviceRoot& root)
    : SettingsSection (root)
    , rows{makeRow (rowActions[0]), makeRow (rowActions[1]), makeRow (rowActions[2]), makeRow (rowActions[3]),
           makeRow (rowActions[4]), makeRow (rowActions[5]), makeRow (rowActions[6]), makeRow (rowActions[7])}
{
    for (auto& row : rows)
    {
        addAndMakeVisible (row.label);
        addAndMakeVisible (row.button);
    }
    for (auto& bullet : bullets)
        addAndMakeVisible (bullet);

    for (std::size_t i = 0; i < rows.size(); ++i)
        setUpSettingsLabel (rows[i].label, rowTexts[i]);
    for (std::size_t i = 0; i < bullets.size(); ++i)
    {
        setUpSettingsLabel (bullets[i], {});
        bullets[i].setText (co::k_BulletPoint + juce::translate (bulletTexts[i]), juce::dontSendNotification);
    }
}

void CustomSettingsComponent::resized()
{
    const int W = std::max (0, getWidth() - 40);
    const int c = std::min (W, 26);
    // floor ((26 - c) / 2), with c never above 26
    const int rx = W + 20 - c - (26 - c) / 2;
    const int d = std::min (W, 15);

    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        rows[i].label.setBounds (20, rowY[i], W - c, 25);
        rows[i].button.setBounds (rx, rowY[i], 26, 26);
    }
    for (std::size_t i = 0; i < bullets.size(); ++i)
        bullets[i].setBounds (20 + d, bulletY[i], W - d, 15);
}
} // namespace sorvik::component::kordan2
