#pragma once

#include "device/Message.h"
#include "surface/wizard/WizardFrame.h"

#include <cstring>
#include <string_view>

namespace sorvik::test
{
/** What the wizard's information bar says, or nothing while it is hidden. */
inline juce::String warningOf (const component::wizard::WizardFrame& frame)
{
    return frame.informationBar.isVisible() ? frame.informationBar.messageLabel.getText() : juce::String();
}

/** The page the frame shows, as the panel class, or null (also without a frame). */
template <typename Panel>
Panel* panelShown (const component::wizard::WizardFrame* frame)
{
    return frame == nullptr ? nullptr : dynamic_cast<Panel*> (frame->getCurrentPanel());
}

/** A field of a message's record as it stands, by its name in the message's field table. */
template <typename T, typename Message>
T fieldOf (const typename Message::Record& record, std::string_view name)
{
    const auto& f = SRK::findField (Message::fields(), name);
    T value{};
    std::memcpy (&value, reinterpret_cast<const std::uint8_t*> (&record) + f.offset, sizeof (T));
    return value;
}
} // namespace sorvik::test
