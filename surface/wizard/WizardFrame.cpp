/*
 * Runs the wizard's page switching: moveTo asks the model's buildPage for a fresh page and, only
 * when one comes back, records the page left, updates the number and hands the page to setView,
 * which swaps it in, binds it to the device tree and lays everything out. Back walks the history
 * without adding to it. closePage is the only path that calls wizardClosing, so switches never do.
 * The Back button, the page and the notice bar are placed on every resize, the page filling the
 * frame.
 */
#include "surface/wizard/WizardFrame.h"

#include "userdata/SharedConstants.h"
#include "surface/wizard/Notice.h"
#include "tree/Binding.h"
#include "ui/Fonts.h"
#include "ui/TextButton.h"

namespace sorvik::component::wizard
{
WizardFrame::WizardFrame (DeviceRoot& root, ref::Identity* parentIdentity, bool barCloseButton)
    : DeviceRootReferrer (root)
    , ComponentIdentity (ref::Paths{ref::Path{}}, parentIdentity)
    , backButton (SorvikTextButton::OutlineAccent, co::k_LeftwardsArrow + " " + TRANS ("Back"),
                  juce::Font (fonts::getFontName(), 15.0f, juce::Font::bold))
    , informationBar (barCloseButton, colorid::kColorWindowBackground, colorid::kColorTextSecondary)
{
    addAndMakeVisible (backButton);
    // Added hidden; a notice makes the bar visible.
    addChildComponent (informationBar);
    backButton.onClick = [this] { onBackButtonClicked(); };
}

WizardFrame::~WizardFrame()
{
    // The page goes first: its bindings and timers refer to the frame.
    closePage();
}

void WizardFrame::closePage()
{
    if (currentPanel == nullptr)
        return;
    currentPanel->wizardClosing();
    removeChildComponent (currentPanel.get());
    currentPanel.reset();
}

void WizardFrame::switchToView (int page)
{
    if (page != currentPage)
        moveTo (page, true);
}

void WizardFrame::switchToViewByOffset (int)
{
    // The offset is ignored: this always goes one page forward.
    moveTo (currentPage + 1, true);
}

void WizardFrame::onBackButtonClicked()
{
    if (history.empty())
    {
        // Nothing to go back to: page 0, without adding to the history.
        moveTo (0, false);
        return;
    }
    // The entry is popped only when its page was built, so an unknown number keeps the history as
    // it was.
    if (moveTo (history.back(), false))
        history.pop_back();
}

void WizardFrame::switchToCurrentView()
{
    auto view = buildPage (currentPage);
    if (view.panel != nullptr)
        setView (std::move (view.panel), view.showBackButton);
}

bool WizardFrame::moveTo (int page, bool remember)
{
    // A number without a page changes nothing: the page shown, its number and the history stay.
    auto view = buildPage (page);
    if (view.panel == nullptr)
        return false;
    // The page left is recorded, so Back returns to it; Back passes false and so never grows the
    // history.
    if (remember)
        history.push_back (currentPage);
    currentPage = page;
    setView (std::move (view.panel), view.showBackButton);
    return true;
}

void WizardFrame::setView (std::unique_ptr<WizardPage> panel, bool showBackButton)
{
    if (currentPanel != nullptr)
        removeChildComponent (currentPanel.get());
    currentPanel = std::move (panel);

    if (currentPanel != nullptr)
    {
        addAndMakeVisible (*currentPanel);
        // Sent to the back so the Back button and the information bar draw over the full-page
        // picture.
        currentPanel->toBack();
        // Only a page that is also a ref::Identity gets bound to the tree.
        if (auto* identity = dynamic_cast<ref::Identity*> (currentPanel.get()))
            tree::bindPropertiesToComponents (identity, deviceRoot.getTreeData().root.get());
    }

    backButton.setVisible (showBackButton);
    resized();
    repaint();
}

void WizardFrame::paint (juce::Graphics& g)
{
    g.fillAll (findColour (colorid::kColorWindowBackground));
}

void WizardFrame::resized()
{
    const int w = getWidth();
    const int h = getHeight();

    if (currentPanel != nullptr)
        currentPanel->setBounds (0, 0, w, h);

    // The Back button's box starts at (30, 37): full height gives it min(h, 100) - 74 = 26 pixels,
    // and both sizes stop at 0 on a small frame.
    TextButton::setBoundsAdjustWidthLeftForHeight (
        backButton, {30, 37, std::max (w - 60, 0), std::max (std::min (h, 100) - 74, 0)}, 80);

    // The bar is placed after the page, along the frame's bottom strip.
    placeNoticeBar (informationBar, {0, 0, w, h});
}
} // namespace sorvik::component::wizard
