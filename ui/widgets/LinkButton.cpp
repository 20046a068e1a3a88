#include "ui/widgets/LinkButton.h"

#include "ui/LinkOpener.h"

namespace sorvik::component
{
juce::String LinkButton::noBrowserTitle()
{
    return juce::translate ("No web browser found");
}

juce::String LinkButton::noBrowserText (const juce::String& address)
{
    return juce::translate ("No web browser was found to open this link:") + "\n" + address;
}

std::function<void (const juce::String&, const juce::String&, juce::Component*)>& LinkButton::tell()
{
    static std::function<void (const juce::String&, const juce::String&, juce::Component*)> messageBox =
        [] (const juce::String& title, const juce::String& text, juce::Component* over)
    {
        juce::AlertWindow::showAsync (juce::MessageBoxOptions()
                                          .withIconType (juce::MessageBoxIconType::WarningIcon)
                                          .withTitle (title)
                                          .withMessage (text)
                                          .withButton (juce::translate ("OK"))
                                          .withAssociatedComponent (over),
                                      nullptr);
    };
    return messageBox;
}

void LinkButton::clicked()
{
    const auto address = getURL().toString (true);
    openLink (address,
              [address, link = SafePointer<LinkButton> (this)]
              {
                  if (auto& told = tell())
                      told (noBrowserTitle(), noBrowserText (address), link.getComponent());
              });
}
} // namespace sorvik::component
