/*
 * Lays out and wires the device settings page. The left half holds collapsible sections: three
 * settings panels plus an untitled filler panel whose header has zero height, and opening the
 * filler is how the open section closes. The right column shows versions, the update buttons, four
 * preference switches backed by stored preferences, and links. resized places that column row by
 * row, stepping y by the row height. Lookups of the page go through services(), which can return
 * null, so the version texts and actions cope with a missing page.
 */
#include "surface/kordan2/Kordan2SettingsComponent.h"

#include "surface/kordan2/Kordan2AudioSettings.h"
#include "surface/kordan2/Kordan2Component.h"
#include "surface/kordan2/Kordan2CustomButtonSettings.h"
#include "surface/kordan2/Kordan2LedSettings.h"
#include "surface/kordan2/Kordan2SettingsSection.h"

#include "tree/Identifiers.h"
#include "ui/Artwork.h"
#include "ui/TextButton.h"
#include "ui/widgets/Label.h"

namespace sorvik::component::kordan2
{
namespace
{
    // The maker's addresses.
    const juce::String webSite{"https://www.sorvik.com"};
    const juce::String registrationPortal{"https://my.sorvik.com"};
    const juce::String supportAddress{"support@sorvik.com"};
    // This query is appended to every web link; createWithoutParsing keeps it exactly as written.
    const juce::String campaign{"?utm_medium=Software&utm_source=Tonvane&utm_campaign=KORDAN+2"};

    // rowHeight spaces the right column's rows; every switch is switchWidth by switchHeight,
    // right-aligned in its row.
    constexpr int rowHeight = 30, switchWidth = 40, switchHeight = 18;

    // Every link gets a translated caption, the look and feel's text colour and an underlined
    // 14-point font, aligned centred-left.
    void setUpLink (juce::HyperlinkButton& link, const juce::String& text, const juce::URL& target)
    {
        link.setButtonText (juce::translate (text));
        link.setURL (target);
        link.setColour (juce::HyperlinkButton::textColourId, link.getLookAndFeel().findColour (colorid::kColorText));
        link.setFont (juce::Font (fonts::getFontName(), 14.0f, juce::Font::underlined), false,
                      juce::Justification::centredLeft);
    }
} // namespace

juce::URL SettingsComponent::learnMoreTarget()
{
    return juce::URL::createWithoutParsing (webSite + "/about/privacy" + campaign);
}

juce::URL SettingsComponent::registrationTarget()
{
    return juce::URL::createWithoutParsing (registrationPortal + "/" + campaign);
}

juce::URL SettingsComponent::supportTarget()
{
    return juce::URL::createWithoutParsing (webSite + "/support/online-guides/kordan2" + campaign);
}

juce::URL SettingsComponent::reportTarget()
{
    // A mail link with a fixed subject and an empty body.
    return juce::URL::createWithoutParsing ("mailto:" + supportAddress + "?subject=Tonvane&body=");
}

SettingsComponent::SettingsComponent (ref::Identity* parent, DeviceRoot& root, std::function<void()> restartOnboarding)
    : DeviceRootReferrer (root)
    , ComponentIdentity (id::HardwareBox, true, parent)
    , checkButton (SorvikTextButton::Accent, {}, fonts::Default (13.0f))
    , manualUpdateButton (SorvikTextButton::Standard, {}, fonts::Default (13.0f))
    , automaticUpdateSwitch (ref::Paths{})
    , usageDataSwitch (ref::Paths{})
    , tooltipsSwitch (ref::Paths{})
    , onboardingSwitch (ref::Paths{})
    , factoryResetButton (SorvikTextButton::Standard, {}, juce::Font())
    , actions (root, false, UpdateActions::makeServices(), {"Software update", false})
    , onboardingRestarter (std::move (restartOnboarding))
{
    // Added in list order, so each child lies in front of those before it.
    for (auto* child : std::initializer_list<juce::Component*>{&factoryResetButton,
                                                               &titleLine,
                                                               &columnLine,
                                                               &title,
                                                               &sections,
                                                               &updateLine,
                                                               &applicationVersionLabel,
                                                               &modelLabel,
                                                               &firmwareVersionLabel,
                                                               &checkButton,
                                                               &manualUpdateButton,
                                                               &automaticUpdateLabel,
                                                               &automaticUpdateSwitch,
                                                               &usageDataLabel,
                                                               &learnMoreLink,
                                                               &usageDataSwitch,
                                                               &tooltipsLabel,
                                                               &tooltipsSwitch,
                                                               &onboardingLabel,
                                                               &onboardingSwitch,
                                                               &registrationLink,
                                                               &supportLink,
                                                               &reportLink})
        addAndMakeVisible (child);

    setUpSettingsLabel (title, "Settings", colorid::kColorText, juce::Justification::topLeft);
    title.setFont (juce::Font (fonts::getFontName(), 16.0f, juce::Font::bold));

    // Outside a page, both version texts end up as the caption alone.
    auto* page = services();
    const auto appVersion = page != nullptr ? page->appVersion : juce::String();
    const auto firmwareVersion = page != nullptr ? page->firmwareVersion : juce::String();

    setUpSettingsLabel (applicationVersionLabel, {}, colorid::kColorText, juce::Justification::topLeft);
    applicationVersionLabel.setText (juce::translate ("TONVANE version") + " " + appVersion,
                                     juce::dontSendNotification);
    setUpSettingsLabel (modelLabel, "KORDAN 2", colorid::kColorAccent, juce::Justification::topLeft);
    setUpSettingsLabel (firmwareVersionLabel, {}, colorid::kColorText, juce::Justification::topLeft);
    firmwareVersionLabel.setText (juce::translate ("firmware version") + " " + firmwareVersion,
                                  juce::dontSendNotification);

    checkButton.font = settingsBoldFont();
    checkButton.setButtonText (juce::translate ("Check for updates"));
    checkButton.onClick = [this] { onCheckForUpdatesButtonClicked(); };
    manualUpdateButton.font = settingsBoldFont();
    manualUpdateButton.setButtonText (juce::translate ("Manual update"));
    manualUpdateButton.onClick = [this] { onManualUpdateButtonClicked(); };

    automaticUpdateSwitch.onClick = [this] { onAutoCheckForUpdatesCheckBoxClicked(); };
    usageDataSwitch.onClick = [this] { onSendUsageDataCheckBoxClicked(); };
    tooltipsSwitch.onClick = [this] { onShowTooltipsCheckBoxClicked(); };
    onboardingSwitch.onClick = [this] { onOnboardingCheckBoxClicked(); };
    // Each preference's caption and switch are set from the stored value without notification, so
    // no onClick handler stores anything during set-up.
    for (const auto preference : preferences::all)
    {
        setUpSettingsLabel (*preferenceLabel (preference), preferences::captionOf (preference));
        preferenceSwitch (preference)->setToggleState (preferences::stored (preference), juce::dontSendNotification);
    }

    setUpLink (learnMoreLink, "Learn more", learnMoreTarget());
    setUpLink (registrationLink, "Register your product at mySORVIK", registrationTarget());
    setUpLink (supportLink, "Online support", supportTarget());
    setUpLink (reportLink, "File a bug", reportTarget());

    factoryResetButton.font = settingsBoldFont();
    factoryResetButton.setButtonText (juce::translate ("Factory reset"));
    factoryResetButton.onClick = [this] { onFactoryResetButtonClicked(); };

    // The sections are added before setSize, so the first resized call lays out the filled panel
    // list.
    addSections();
    setSize (900, 550);
}

void SettingsComponent::addSections()
{
    // The fourth panel is an empty label, used as the filler that takes the space when every
    // titled section is closed.
    sections.addPanel (-1, new AudioSettingsComponent (deviceRoot), true);
    sections.addPanel (-1, new LEDsSettingsComponent (deviceRoot), true);
    sections.addPanel (-1, new CustomSettingsComponent (deviceRoot), true);
    sections.addPanel (
        -1,
        new Label (ref::Paths{}, {}, {}, juce::Justification::centredLeft, fonts::Default (13.0f), colorid::kColorText),
        true);

    const auto arrow = findColour (colorid::kColorConcertinaHeaderDetail);
    const auto text = findColour (colorid::kColorText);
    const juce::Rectangle<int> margins (12, 0, 5, 20);
    for (const auto* name : {"Audio", "LEDs", "Custom button"})
        sectionHeaders.add (new ConcertinaHeader (juce::translate (name), settingsBoldFont(), text, arrow, margins, 8));
    // The filler's header has no title, font or colours.
    sectionHeaders.add (new ConcertinaHeader ({}, juce::Font(), juce::Colour(), juce::Colour(), {}, 0));

    for (int i = 0; i < sectionHeaders.size(); ++i)
    {
        auto* header = sectionHeaders[i];
        header->addChangeListener (this);
        // Header i closes at i times headerHeight; each header is linked to the next one.
        header->closedPosition = headerHeight * i;
        if (i > 0)
            sectionHeaders[i - 1]->nextHeader = header;

        // Only the third section, the custom button, gets an icon, placed 35 pixels past the title
        // text. For example, a title 100 pixels wide puts the icon at x 135.
        if (i == 2)
        {
            auto icon = std::make_unique<Picture> (loadPicture ("k2_custom_button_icon"), false,
                                                   juce::RectanglePlacement::doNotResize);
            header->addAndMakeVisible (*icon);
            const auto& label = header->getTitleLabel();
            icon->setBounds (label.getFont().getStringWidth (label.getText()) + 35, 5, 15, 15);
            header->icon = std::move (icon);
        }

        auto* panel = sections.getPanel (i);
        sections.setCustomPanelHeader (panel, header, false);
        // A header without a title, which is the filler, gets size 0 and so stays invisible.
        sections.setPanelHeaderSize (panel, header->getTitle().isNotEmpty() ? headerHeight : 0);
    }
}

SettingsComponent::~SettingsComponent()
{
    // Unregisters from each header before the headers are destroyed.
    for (auto* header : sectionHeaders)
        header->removeChangeListener (this);
}

juce::Label* SettingsComponent::preferenceLabel (preferences::Preference preference)
{
    juce::Label* labels[] = {&automaticUpdateLabel, &usageDataLabel, &tooltipsLabel, &onboardingLabel};
    // The preference value is used as an index, so the four preferences must keep the order of
    // these arrays; preferenceSwitch relies on the same order.
    return labels[preference];
}

CapsuleToggleButton* SettingsComponent::preferenceSwitch (preferences::Preference preference)
{
    CapsuleToggleButton* switches[] = {&automaticUpdateSwitch, &usageDataSwitch, &tooltipsSwitch, &onboardingSwitch};
    return switches[preference];
}

Kordan2Component* SettingsComponent::services() const
{
    // Null when this component is not inside a page.
    return findPage<Kordan2Component>();
}

void SettingsComponent::paint (juce::Graphics& g)
{
    g.fillAll (findColour (colorid::kColorWindowBackground));
}

void SettingsComponent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto* header = dynamic_cast<ConcertinaHeader*> (source);
    const int index = sectionHeaders.indexOf (header);
    // A broadcaster that is not one of the headers gives -1 and is ignored.
    if (index < 0)
        return;

    // A closed section opens; the open one closes by opening the invisible filler.
    const auto target = header->getState() == ConcertinaHeader::open ? sectionHeaders.size() - 1 : index;
    // Setting the chosen panel to the full height makes the panel list shrink the others, so only
    // one section stays open.
    sections.setPanelSize (sections.getPanel (target), sections.getHeight(), true);
}

void SettingsComponent::resized()
{
    // At 900 by 550, the title strip is 52 high, the sections take (0, 67, 450, 473) and the
    // column starts at x 472 with a width of 408.
    auto area = getLocalBounds();
    const int W = area.getWidth(), H = area.getHeight();

    // The std::min guards keep heights from going negative on a very small component.
    auto titleStrip = area.removeFromTop (std::min (H, 52));
    const int t = titleStrip.getHeight();
    title.setBounds (titleStrip.reduced (20, 15));
    // The title line is the strip's bottom 2 pixels.
    titleLine.setBounds (titleStrip.removeFromBottom (std::min (t, 2)));

    auto left = area.removeFromLeft (W / 2);
    columnLine.setBounds (area.removeFromLeft (2));
    const int y0 = t + 15;
    sections.setBounds (0, y0, left.getWidth(), std::max (0, H - 10 - y0));

    const int columnX = W / 2 + 22;
    const int columnWidth = std::max (0, W - W / 2 - 42);
    int y = y0;
    // std::exchange hands out the current y and advances it by one row, so each call yields the
    // next row: 67, 97, 127 and so on.
    auto row = [&] { return juce::Rectangle<int> (columnX, std::exchange (y, y + rowHeight), columnWidth, rowHeight); };
    auto switchRow = [&] (juce::Label& label, juce::Component& toggle)
    {
        const auto r = row();
        label.setBounds (r.withWidth (std::max (0, columnWidth - switchWidth)));
        // The switch is vertically centred in its row: (30 - 18) / 2 = 6 pixels down.
        toggle.setBounds (r.getRight() - switchWidth, r.getY() + (rowHeight - switchHeight) / 2, switchWidth,
                          switchHeight);
    };
    auto linkRow = [&] (juce::HyperlinkButton& link, juce::Rectangle<int> r)
    {
        link.setBounds (r);
        link.changeWidthToFitText();
    };

    applicationVersionLabel.setBounds (row());

    auto versions = row();
    sorvik::component::Label::setBoundsAndAdjustWidthLeft (modelLabel, versions);
    // The firmware text starts where the model label ends.
    firmwareVersionLabel.setBounds (versions.withLeft (modelLabel.getRight()));

    const auto buttons = row();
    TextButton::setBoundsAdjustWidthLeftForHeight (checkButton, buttons, 140);
    // Manual update starts 20 pixels right of the check button.
    TextButton::setBoundsAdjustWidthLeftForHeight (manualUpdateButton, buttons.withLeft (checkButton.getRight() + 20),
                                                   140);

    // The separator takes a row of its own and spans the whole right half from x W / 2 + 2; at 900
    // wide it is at y 157.
    updateLine.setBounds (W / 2 + 2, std::exchange (y, y + rowHeight), std::max (0, W - W / 2 - 2), rowHeight);

    switchRow (automaticUpdateLabel, automaticUpdateSwitch);

    const auto usage = y;
    switchRow (usageDataLabel, usageDataSwitch);
    // The label is placed again in its row so that the link can start at its right edge.
    sorvik::component::Label::setBoundsAndAdjustWidthLeft (usageDataLabel, {columnX, usage, columnWidth, rowHeight});
    linkRow (learnMoreLink, {usageDataLabel.getRight(), usage, columnWidth, rowHeight});

    switchRow (tooltipsLabel, tooltipsSwitch);
    switchRow (onboardingLabel, onboardingSwitch);
    linkRow (registrationLink, row());
    linkRow (supportLink, row());
    linkRow (reportLink, row());

    // Bottom-right, 20 pixels in from each edge; at 900 by 550 it lands at (740, 500).
    factoryResetButton.setBounds (W - std::min (W, 160), H - std::min (H, 50), 140, 30);
}

SettingsWindow::~SettingsWindow() = default;
} // namespace sorvik::component::kordan2
