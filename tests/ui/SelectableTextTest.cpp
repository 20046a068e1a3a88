// A text of one line that the user selects and copies: wrapped where a line is full, after a
// part of its path or query where one is near, again at every width, and copied whole.
#include "ui/SelectableText.h"
#include "UiTest.h"

namespace sorvik::test
{
TEST_F (UiTest, aSelectableTextBreaksAfterAPartOfItsPathOrQueryAtEveryWidthAndCopiesWhole)
{
    const juce::String query = "https://www.sorvik.com/support/online-guides/kordan2?utm_medium=Software&"
                               "utm_source=Tonvane&utm_campaign=KORDAN+2&utm_content=settings-window";
    const juce::String plain = juce::String::repeatedString ("abcdefghij", 40);
    for (const auto& text : {query, plain})
    {
        component::SelectableText box;
        box.setFont (juce::Font (14.0f));
        box.setOneLineText (text);
        for (const int width : {200, 320, 520, 320})
        {
            SCOPED_TRACE (width);
            box.setBounds (0, 0, width, box.getHeightToShow (width, 100));
            const auto lines = juce::StringArray::fromLines (box.getText());
            EXPECT_EQ (lines.joinIntoString (""), text) << "whole, in order";
            EXPECT_GT (lines.size(), 1);
            for (int i = 0; i < lines.size(); ++i)
            {
                EXPECT_LT (box.getFont().getStringWidthFloat (lines[i]), (float)width - 8.0f) << lines[i];
                // A line that ends early ends after a separator; one without any near its end is full.
                if (i + 1 == lines.size())
                    continue;
                if (text == query)
                {
                    EXPECT_TRUE (juce::String ("/?&=").containsChar (lines[i].getLastCharacter())) << lines[i];
                }
                else
                {
                    EXPECT_GT (box.getFont().getStringWidthFloat (lines[i] + "a"), (float)width - 30.0f) << lines[i];
                }
            }
            EXPECT_EQ (box.getTextHeight(), lines.size() * 14 + box.getTopIndent()) << "no line broken again";

            box.selectAll();
            EXPECT_EQ (box.getSelectedText(), text) << "copied without the breaks";
        }
    }
}
} // namespace sorvik::test
