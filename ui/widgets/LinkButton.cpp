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

void LinkButton::clicked()
{
    const auto address = getURL().toString (true);
    openLink (address,
              [address, link = SafePointer<LinkButton> (this)]
              {
                  juce::AlertWindow::showAsync (juce::MessageBoxOptions()
                                                    .withIconType (juce::MessageBoxIconType::WarningIcon)
                                                    .withTitle (noBrowserTitle())
                                                    .withMessage (noBrowserText (address))
                                                    .withButton (juce::translate ("OK"))
                                                    .withAssociatedComponent (link.getComponent()),
                                                nullptr);
              });
}
} // namespace sorvik::component
