#pragma once

#include "ui/DeviceRoot.h"
#include "surface/wizard/WizardPage.h"
#include "ui/ComponentIdentity.h"
#include "ui/widgets/InformationBar.h"
#include "ui/widgets/SorvikTextButton.h"

#include <memory>
#include <vector>

namespace sorvik::component::wizard
{
/**
    The frame of a setup wizard: the one page on screen, the page number it stands for,
    the pages the user came through (for Back), the Back button in the title band and an
    information bar along the bottom that the measurement pages write to.

    A model's wizard derives from it and builds the page of a number (buildPage). Every
    switch deletes the page on screen and builds a fresh one, which the frame then binds
    to the device page's tree; the frame itself writes nothing to the tree.

    Its identity is one empty relative path under an explicit parent (the component that
    opened the wizard), so the pages' relative paths resolve below that parent's group.
*/
class WizardFrame : public Component, public DeviceRootReferrer, public ref::ComponentIdentity<ref::Identity>
{
public:
    /** The information bar gets a close button when barCloseButton is true. */
    WizardFrame (DeviceRoot& root, ref::Identity* parentIdentity, bool barCloseButton);
    ~WizardFrame() override;

    /** Goes to the page, unless it is the one shown; the page left goes into the history. */
    void switchToView (int page);
    /** Goes on to the next page number, whatever the argument; the page left goes into the history. */
    void switchToViewByOffset (int offset);
    /** Returns to the last page of the history, or to page 0 when it is empty. */
    void onBackButtonClicked();
    /** Builds and shows the page of the current number; an unknown number leaves the page shown. */
    void switchToCurrentView();

    int getCurrentPage() const noexcept { return currentPage; }
    const std::vector<int>& getHistory() const noexcept { return history; }
    WizardPage* getCurrentPanel() const noexcept { return currentPanel.get(); }

    void paint (juce::Graphics& g) override;
    void resized() override;

    SorvikTextButton backButton;
    /** Hidden until a page shows a message in it (see Notice.h). */
    InformationBar informationBar;

    /** The page of a number and whether the Back button shows on it; a null panel for an unknown number. */
    struct PageView
    {
        std::unique_ptr<WizardPage> panel;
        bool showBackButton = true;
    };

protected:
    virtual PageView buildPage (int page) = 0;

    /** Shows the panel in place of the one on screen (which is deleted) and binds it to the tree. */
    void setView (std::unique_ptr<WizardPage> panel, bool showBackButton);
    /**
        The wizard closes: the page on screen hears it (WizardPage::wizardClosing) and goes.
        A model's frame calls it from its own destructor, so that the page goes while the
        whole wizard is still here; this frame's destructor calls it otherwise.
    */
    void closePage();

private:
    /** Builds the page and shows it; false, with nothing changed, when the number has no page. */
    bool moveTo (int page, bool remember);

    int currentPage = 0;
    std::vector<int> history;
    std::unique_ptr<WizardPage> currentPanel;
};
} // namespace sorvik::component::wizard
