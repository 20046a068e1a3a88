/*
 * Opens the window-based firmware chooser under a German translation that would rename its title
 * and turn its pattern from *.dfu into *.txt. It then finds the FileChooserWindow on the desktop
 * and requires the untranslated title, the documents folder as the start and only the .dfu file
 * listed. The user documents folder is pointed at a temporary folder holding one .dfu and one .txt
 * file. A scoped helper puts back the translation, the documents folder and the temporary files
 * however the test ends, including when an ASSERT stops it.
 */
#include "surface/FirmwareFileChooser.h"

#include "helpers/MessageLoop.h"
#include "ui/widgets/FileChooserWindow.h"
#include "userdata/Platform.h"

#include <gtest/gtest.h>

namespace
{
using namespace sorvik;

TEST (FirmwareFileChooser, itsTitleAndPatternStayAsTheyAreWhateverTheTranslation)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "needs a display (run under xvfb-run)";
    const auto documents = juce::File::getSpecialLocation (juce::File::tempDirectory)
                               .getChildFile ("tonvane-chooser-documents-" + juce::Uuid().toString());
    documents.createDirectory();
    documents.getChildFile ("kordan2.dfu").replaceWithText ("firmware");
    documents.getChildFile ("kordan2.txt").replaceWithText ("notes");
    juce::LocalisedStrings::setCurrentMappings (new juce::LocalisedStrings (
        "language: German\n\"Select firmware file...\" = \"Firmwaredatei auswaehlen...\"\n\"*.dfu\" = \"*.txt\"",
        false));
    // Built with the previous documents folder before the override below replaces it. Its
    // destructor pumps pending messages before it clears the translation and restores the folder.
    struct Restore
    {
        ~Restore()
        {
            test::pumpMessages();
            juce::LocalisedStrings::setCurrentMappings (nullptr);
            platform::overrideUserDocumentsDirectory (previous);
            folder.deleteRecursively();
        }
        juce::File folder, previous;
    } restore{documents, platform::userDocumentsDirectory()};
    platform::overrideUserDocumentsDirectory (documents);

    auto chooser = component::FirmwareFileChooser::makeWindowChooser();
    chooser->choose ([] (const platform::NativePath&) {});
    component::FileChooserWindow* window = nullptr;
    // Counting down and overwriting on each match, the loop ends on the matching window with the
    // lowest index.
    for (int i = juce::Desktop::getInstance().getNumComponents(); --i >= 0;)
        if (auto* w = dynamic_cast<component::FileChooserWindow*> (juce::Desktop::getInstance().getComponent (i)))
            window = w;
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (window->getName(), "Select firmware file...");
    auto& browser = window->getBrowser();
    EXPECT_EQ (browser.getFolder(), platform::NativePath (documents));
    // The browser lists the folder asynchronously, so the entry count only means something once
    // listing has stopped.
    ASSERT_TRUE (test::pumpUntil ([&] { return ! browser.isListing(); }));
    // Only kordan2.dfu may appear, since the translated pattern would have listed kordan2.txt
    // instead.
    ASSERT_EQ (browser.getEntries().size(), 1u);
    EXPECT_EQ (browser.getEntries()[0].shown, "kordan2.dfu");
}
} // namespace
