/*
 * Builds the device's settings page and opens it in a window of its own. The left column is a
 * concertina with a General section, a channel-mapping section and an untitled filler. The right
 * column holds the versions, two update buttons, four preference switches and three links, cut
 * into 30-pixel rows by resized(). Each switch stores its preference when clicked, and the update
 * buttons hand off to the update actions. openSettingsWindow() brings an open window to the front,
 * or else builds the page, gives it to a new window and binds the tree's properties to it.
 */
#include "surface/kordan6/SettingsPage.h"

#include "surface/kordan6/ChannelMapping.h"
#include "surface/kordan6/GeneralSettings.h"
#include "tree/Binding.h"
#include "tree/Identifiers.h"
#include "ui/ColourIds.h"
#include "ui/Fonts.h"
#include "ui/TextButton.h"
#include "ui/widgets/Label.h"

namespace sorvik::component::kordan6
{
using namespace colorid;

namespace
{
    // This query string is appended to each web address below. The mail address instead ends in an
    // empty "body=" parameter.
    const juce::String campaign = "?utm_medium=Software&utm_source=Tonvane&utm_campaign=KORDAN+6";
    const juce::String privacyAddress = "https://www.sorvik.com/about/privacy" + campaign;
    const juce::String registrationAddress = "https://my.sorvik.com/" + campaign;
    const juce::String onlineGuideAddress = "https://www.sorvik.com/support/online-guides/kordan6" + campaign;
    const juce::String supportMailAddress = "mailto:support@sorvik.com?subject=Tonvane&body=";

    // Every row of the right column has this height, the last ones less if the column runs out.
    constexpr int rowHeight = 30;
    constexpr int switchWidth = 40, switchHeight = 18;
    constexpr int sectionHeaderHeight = 45;

    // Bold text in the application's font at the given height.
    juce::Font bold (float height)
    {
        return juce::Font (fonts::getFontName(), height, juce::Font::bold);
    }

    // Sets the text without a change notification and gives every styled label the same 5-pixel
    // left inset.
    void style (juce::Label& label, const juce::String& text, juce::Colour colour, juce::Font font,
                juce::Justification justification)
    {
        label.setText (text, juce::dontSendNotification);
        label.setColour (juce::Label::textColourId, colour);
        label.setFont (font);
        label.setJustificationType (justification);
        label.setBorderSize ({0, 0, 0, 5});
    }

    /** The filler under the sections: it takes the height no open section uses. */
    class SectionFiller final : public Label
    {
    public:
        // A label with no path and no text: it exists only as the last concertina panel, which can
        // take up the leftover height.
        SectionFiller()
            : Label (ref::Paths{}, {}, {}, juce::Justification::centredLeft, fonts::Default (13.0f), kColorText)
        {
        }
    };
} // namespace

SettingsComponent_Kordan6::SettingsComponent_Kordan6 (ref::Identity* parent, DeviceRoot& root,
                                                      std::function<void()> retrigger, UpdateActions::Services services)
    : DeviceRootReferrer (root)
    , ComponentIdentity (ref::Path (id::HardwareBox, true), parent)
    , checkForUpdatesButton (SorvikTextButton::Accent, {}, fonts::Default (13.0f))
    , manualUpdateButton (SorvikTextButton::Standard, {}, fonts::Default (13.0f))
    , onRetriggerOnboarding (std::move (retrigger))
    , actions (root, false, std::move (services))
{
    // All children are visible from the start, and later entries stack above earlier ones.
    for (auto* c : std::initializer_list<juce::Component*>{&titleSeparator,
                                                           &columnSeparator,
                                                           &titleLabel,
                                                           &sections,
                                                           &updateButtonsSeparator,
                                                           &versionLabel,
                                                           &modelLabel,
                                                           &firmwareVersionLabel,
                                                           &checkForUpdatesButton,
                                                           &manualUpdateButton,
                                                           &autoCheckForUpdatesLabel,
                                                           &autoCheckForUpdatesCheckBox,
                                                           &sendUsageDataLabel,
                                                           &learnMoreLink,
                                                           &sendUsageDataCheckBox,
                                                           &showTooltipsLabel,
                                                           &showTooltipsCheckBox,
                                                           &onboardingLabel,
                                                           &onboardingCheckBox,
                                                           &registerLink,
                                                           &onlineSupportLink,
                                                           &fileABugLink})
        addAndMakeVisible (c);

    const auto text = findColour (kColorText);
    style (titleLabel, juce::translate ("Settings"), text, bold (16.0f), juce::Justification::topLeft);

    // The versions the page holds, shown as they stand.
    const auto* page = findPage<UpdatePage>();
    // If findPage() finds no UpdatePage, both versions are empty and their labels show only the
    // caption and a trailing space.
    const auto applicationVersion = page != nullptr ? page->getApplicationVersion() : juce::String();
    const auto firmwareVersion = page != nullptr ? page->getFirmwareVersion() : juce::String();
    style (versionLabel, juce::translate ("TONVANE version") + " " + applicationVersion, text, fonts::Default (14.0f),
           juce::Justification::topLeft);
    style (modelLabel, juce::translate ("KORDAN 6"), findColour (kColorAccent), fonts::Default (14.0f),
           juce::Justification::topLeft);
    style (firmwareVersionLabel, juce::translate ("firmware version") + " " + firmwareVersion, text,
           fonts::Default (14.0f), juce::Justification::topLeft);

    checkForUpdatesButton.font = bold (14.0f);
    checkForUpdatesButton.setButtonText (juce::translate ("Check for updates"));
    checkForUpdatesButton.onClick = [this] { onCheckForUpdatesButtonClicked(); };
    manualUpdateButton.font = bold (14.0f);
    manualUpdateButton.setButtonText (juce::translate ("Manual update"));
    manualUpdateButton.onClick = [this] { onManualUpdateButtonClicked(); };

    autoCheckForUpdatesCheckBox.onClick = [this] { onAutoCheckForUpdatesCheckBoxClicked(); };
    sendUsageDataCheckBox.onClick = [this] { onSendUsageDataCheckBoxClicked(); };
    showTooltipsCheckBox.onClick = [this] { onShowTooltipsCheckBoxClicked(); };
    onboardingCheckBox.onClick = [this] { onOnboardingCheckBoxClicked(); };
    // Each preference value is used as an index into this table, so every entry of
    // preferences::all must lie in 0–3 and match its row's order here.
    const std::pair<juce::Label*, CapsuleToggleButton*> preferenceRows[] = {
        {&autoCheckForUpdatesLabel, &autoCheckForUpdatesCheckBox},
        {&sendUsageDataLabel, &sendUsageDataCheckBox},
        {&showTooltipsLabel, &showTooltipsCheckBox},
        {&onboardingLabel, &onboardingCheckBox},
    };
    for (const auto preference : preferences::all)
    {
        auto [label, toggle] = preferenceRows[preference];
        style (*label, juce::translate (preferences::captionOf (preference)), text, fonts::Default (14.0f),
               juce::Justification::centredLeft);
        // The stored value is shown without notification, so setting up the page fires no onClick
        // and writes nothing back.
        toggle->setToggleState (preferences::stored (preference), juce::dontSendNotification);
    }

    // Each link pairs an untranslated caption with the address it opens.
    const std::pair<juce::HyperlinkButton*, std::pair<const char*, const juce::String*>> links[] = {
        {&learnMoreLink, {"Learn more", &privacyAddress}},
        {&registerLink, {"Register your product at mySORVIK", &registrationAddress}},
        {&onlineSupportLink, {"Online support", &onlineGuideAddress}},
        {&fileABugLink, {"File a bug", &supportMailAddress}},
    };
    for (auto [link, target] : links)
    {
        link->setButtonText (juce::translate (target.first));
        // As written: a parsed address would be written back with "+" as "%20" and "body=" as "body".
        link->setURL (juce::URL::createWithoutParsing (*target.second));
        link->setColour (juce::HyperlinkButton::textColourId, text);
        // With false, the underlined 14-point font keeps its height whatever the link's height is.
        link->setFont (juce::Font (fonts::getFontName(), 14.0f, juce::Font::underlined), false,
                       juce::Justification::centredLeft);
    }

    // Each panel is added at the end (-1), and the concertina owns it (true).
    sections.addPanel (-1, new GeneralSettingsComponent (root), true);
    sections.addPanel (-1, new MappingInfoComponent (root), true);
    sections.addPanel (-1, new SectionFiller(), true);

    const juce::Rectangle<int> margins (12, 0, 5, 20);
    const auto detail = findColour (kColorConcertinaHeaderDetail);
    sectionHeaders.add (new ConcertinaHeader (juce::translate ("General"), bold (14.0f), text, detail, margins, 8));
    sectionHeaders.add (
        new ConcertinaHeader (juce::translate ("Channel mapping info"), bold (14.0f), text, detail, margins, 8));
    // The filler's header has no title, so the loop below gives it a height of 0 and it cannot be
    // clicked open.
    sectionHeaders.add (new ConcertinaHeader ({}, juce::Font(), juce::Colour(), juce::Colour(), {}, 0));
    // Each header reports clicks to this page. closedPosition steps by 45, giving 0, 45 and 90 for
    // three sections. Each header is linked to the one after it, and the concertina is told not to
    // own the header (false).
    for (int i = 0; i < numberOfSections; ++i)
    {
        auto* header = sectionHeaders[i];
        header->addChangeListener (this);
        header->closedPosition = sectionHeaderHeight * i;
        if (i > 0)
            sectionHeaders[i - 1]->nextHeader = header;
        sections.setCustomPanelHeader (sections.getPanel (i), header, false);
        // Titled headers are 45 pixels high. The untitled filler header has height 0.
        sections.setPanelHeaderSize (sections.getPanel (i), header->getTitle().isNotEmpty() ? sectionHeaderHeight : 0);
    }

    // 900×550 is the first size, and setSize runs resized() for the first layout.
    setSize (900, 550);
}

SettingsComponent_Kordan6::~SettingsComponent_Kordan6()
{
    // The sections (declared last) go before the headers they show.
    for (auto* header : sectionHeaders)
        header->removeChangeListener (this);
}

void SettingsComponent_Kordan6::paint (juce::Graphics& g)
{
    // The page is painted in the window background colour.
    g.fillAll (findColour (kColorWindowBackground));
}

void SettingsComponent_Kordan6::resized()
{
    auto area = getLocalBounds();
    const int width = getWidth(), height = getHeight();

    // The title band is 52 pixels high, or the whole height if the page is shorter. The title sits
    // inside it, inset 20 by 15.
    auto band = area.removeFromTop (std::min (height, 52));
    const int bandHeight = band.getHeight();
    titleLabel.setBounds (band.reduced (20, 15));
    titleSeparator.setBounds (0, bandHeight - 2, width, 2);

    const int half = width / 2;
    // The column separator runs from under the band to the bottom, at half the width.
    columnSeparator.setBounds (half, bandHeight, 2, height - bandHeight);

    const int top = bandHeight + 15;
    // At 900×550: half is 450, top is 67, and the sections get 410×473 at (20, 67). The std::max
    // calls keep sizes from going negative on tiny pages.
    sections.setBounds (20, top, std::max (half - 40, 0), std::max (height - top - 10, 0));

    // The right column, cut into rows from the top.
    const int columnX = half + 22;
    // At width 900 the right column starts at x 472 and is 408 wide.
    const int columnWidth = std::max (width - half - 42, 0);
    juce::Rectangle<int> column (columnX, top, columnWidth, std::max (height - top, 0));
    // Once the column is used up, further rows have zero height instead of running past the
    // bottom.
    const auto nextRow = [&column] { return column.removeFromTop (std::min (rowHeight, column.getHeight())); };

    versionLabel.setBounds (nextRow());

    const auto modelRow = nextRow();
    // The model label is fitted to its text, and the firmware version starts at its right edge.
    Label::setBoundsAndAdjustWidthLeft (modelLabel, modelRow);
    firmwareVersionLabel.setBounds (modelLabel.getRight(), modelRow.getY(), columnWidth, modelRow.getHeight());

    const auto buttonRow = nextRow();
    TextButton::setBoundsAdjustWidthLeftForHeight (checkForUpdatesButton, buttonRow, 140);
    // A 20-pixel gap after the first button, capped at the column width, so the second button
    // never starts outside the column.
    const int skip = std::min (columnWidth, checkForUpdatesButton.getWidth() + 20);
    TextButton::setBoundsAdjustWidthLeftForHeight (manualUpdateButton, buttonRow.withTrimmedLeft (skip), 140);

    const auto separatorRow = nextRow();
    // The separator starts just right of the column separator and spans the column plus its
    // 20-pixel margins on both sides.
    updateButtonsSeparator.setBounds (half + 2, separatorRow.getY(), columnWidth + 40, separatorRow.getHeight());

    const std::pair<juce::Label*, CapsuleToggleButton*> switchRows[] = {
        {&autoCheckForUpdatesLabel, &autoCheckForUpdatesCheckBox},
        {&sendUsageDataLabel, &sendUsageDataCheckBox},
        {&showTooltipsLabel, &showTooltipsCheckBox},
        {&onboardingLabel, &onboardingCheckBox},
    };
    for (auto [caption, toggle] : switchRows)
    {
        auto row = nextRow();
        // Each switch sits centred in a 40-pixel strip at the row's right. In a 30-pixel row the
        // 18-pixel switch starts 6 pixels down.
        const auto strip = row.removeFromRight (std::min (columnWidth, switchWidth));
        toggle->setBounds (strip.getX() + (strip.getWidth() - switchWidth) / 2,
                           strip.getY() + (strip.getHeight() - switchHeight) / 2, switchWidth, switchHeight);
        // Only the usage-data row shares its caption with a link, placed right after the caption's
        // fitted text.
        if (caption == &sendUsageDataLabel)
        {
            Label::setBoundsAndAdjustWidthLeft (*caption, row);
            learnMoreLink.setBounds (caption->getRight(), row.getY(), row.getWidth(), row.getHeight());
            learnMoreLink.changeWidthToFitText();
        }
        else
            caption->setBounds (row);
    }

    // The three links take one row each below the switches. At 900×550 that makes eleven rows from
    // y 67 to y 397.
    for (auto* link : {&registerLink, &onlineSupportLink, &fileABugLink})
    {
        link->setBounds (nextRow());
        link->changeWidthToFitText();
    }
}

void SettingsComponent_Kordan6::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // Find which header sent the change. A source that matches no header is ignored.
    for (int i = 0; i < sectionHeaders.size(); ++i)
        if (sectionHeaders[i] == source)
        {
            // A click on the open section's header closes it: the filler takes its place.
            const int target = sectionHeaders[i]->getState() == ConcertinaHeader::open ? numberOfSections - 1 : i;
            // Asking for the full height squeezes the other panels to their headers. A closed
            // section's header opens that section, and the open one's header hands the space to
            // the filler.
            sections.setPanelSize (sections.getPanel (target), sections.getHeight(), true);
            return;
        }
}

void SettingsComponent_Kordan6::onCheckForUpdatesButtonClicked()
{
    actions.checkForUpdates (true);
}

void SettingsComponent_Kordan6::onManualUpdateButtonClicked()
{
    actions.chooseFirmwareFile();
}

void SettingsComponent_Kordan6::onAutoCheckForUpdatesCheckBoxClicked()
{
    preferences::store (preferences::automaticUpdates, autoCheckForUpdatesCheckBox.getToggleState());
}

void SettingsComponent_Kordan6::onSendUsageDataCheckBoxClicked()
{
    preferences::store (preferences::usageData, sendUsageDataCheckBox.getToggleState());
}

void SettingsComponent_Kordan6::onShowTooltipsCheckBoxClicked()
{
    preferences::store (preferences::tooltips, showTooltipsCheckBox.getToggleState());
}

void SettingsComponent_Kordan6::onOnboardingCheckBoxClicked()
{
    // The toggle's new state and the callback that restarts the tour are handed on together.
    preferences::onboardingSwitched (*this, onboardingCheckBox.getToggleState(), onRetriggerOnboarding);
}

//==============================================================================
void openSettingsWindow (OwnerSafePointer<SettingsWindow>& window, juce::Component& header, DeviceRoot& root,
                         std::function<void()> onStartOnboarding)
{
    // While a window exists and has not been dismissed, it is only raised, and no second page is
    // built.
    if (auto* open = window.get(); open != nullptr && ! open->isDismissed())
    {
        open->toFront (true);
        return;
    }

    // dynamic_cast yields null when the header's parent is not an Identity, and the page is then
    // built without a parent identity.
    auto* identity = dynamic_cast<ref::Identity*> (header.getParentComponent());
    auto content = std::make_unique<SettingsComponent_Kordan6> (identity, root, std::move (onStartOnboarding));
    auto* page = content.get();
    // The window takes the page, and page stays valid because the window now owns it.
    window = new SettingsWindow (juce::translate ("Settings"), std::move (content), true);
    // The tree's properties are bound only once the page sits in its window.
    tree::bindPropertiesToComponents (page, root.getTreeData().root.get());
}
} // namespace sorvik::component::kordan6
