/*
 * Tests a clip indicator bound to a boolean-like test property. It lights while the property reads
 * true or a non-zero number. A plain left click inside it turns the light off on screen only,
 * without writing to the property, and it lights again only after the property falls back and
 * rises once more. The fixture sizes and binds the mark in its constructor, and click() drives
 * mouseDown and mouseUp directly.
 */
#include "WidgetTestSupport.h"

#include "ui/widgets/ClipMark.h"

namespace sorvik::test
{
namespace
{
    using component::ClipMark;

    // The mark is sized and bound here, so every test starts with a bound, 21-by-4 mark.
    struct ClipMarkTest : UiTest
    {
        ClipMarkTest()
        {
            mark.setSize (21, 4);
            bind (mark, {&clipping});
        }

        // Samples the centre pixel of the 21-by-4 mark.
        std::string shown() { return argbAt (render (mark), 10, 2); }

        // Sends a press and a release at the same point; the modifiers, the drag flag and the
        // position let each case vary one thing about the release.
        void click (juce::ModifierKeys mods = leftButton, bool dragged = false, juce::Point<float> at = {10, 2})
        {
            mark.mouseDown (mouseAt (mark, at, mods, at));
            mark.mouseUp (mouseAt (mark, at, mods, at, dragged));
        }

        // The lit colour and the dark colour.
        const std::string on = "FFFF0000", off = "FF363434";
        TestProperty clipping{false};
        ClipMark mark{ref::Path ("Clipping", true)};
    };

    TEST_F (ClipMarkTest, lightsWhileItsPropertyIsTrueAndAgainAfterItFellBack)
    {
        // It reports itself opaque, so it must paint every pixel of its bounds.
        EXPECT_TRUE (mark.isOpaque());
        EXPECT_EQ (shown(), off);
        clipping.pull (true);
        EXPECT_EQ (shown(), on);
        click();
        // The click darkens only the display: the property still holds true and nothing was
        // written.
        EXPECT_EQ (shown(), off); // on the screen only
        EXPECT_EQ (clipping.get(), juce::var (true));
        EXPECT_TRUE (clipping.writes.empty());
        // Falling to false and rising to true again relights the mark.
        clipping.pull (false);
        clipping.pull (true);
        EXPECT_EQ (shown(), on);
        // Any non-zero number counts as lit; zero counts as unlit.
        clipping.pull (3); // a number counts as true when it is not zero
        EXPECT_TRUE (mark.isLit());
        clipping.pull (0);
        EXPECT_FALSE (mark.isLit());
    }

    TEST_F (ClipMarkTest, onlyAPlainClickInsideTurnsItOff)
    {
        const struct
        {
            const char* name;
            std::function<void (ClipMarkTest&)> release;
            bool turnsOff;
        } cases[] = {
            {"plain click", [] (ClipMarkTest& t) { t.click(); }, true},
            {"control-click",
             [] (ClipMarkTest& t) { t.click (leftButton.withFlags (juce::ModifierKeys::ctrlModifier)); }, false},
            {"right click", [] (ClipMarkTest& t) { t.click (juce::ModifierKeys::rightButtonModifier); }, false},
            {"drag and release", [] (ClipMarkTest& t) { t.click (leftButton, true); }, false},
            {"release outside",
             [] (ClipMarkTest& t) {
                 // x = 30 is past the mark's 21-pixel width, so this release falls outside it.
                 t.click (leftButton, false, {30, 2});
             },
             false},
            {"disabled",
             [] (ClipMarkTest& t)
             {
                 t.mark.setEnabled (false);
                 t.click();
             },
             false},
        };
        for (const auto& c : cases)
        {
            // Each case starts enabled and re-lit, by pulling false and then true, so the result
            // depends only on its own release.
            mark.setEnabled (true);
            clipping.pull (false);
            clipping.pull (true);
            c.release (*this);
            EXPECT_EQ (mark.isLit(), ! c.turnsOff) << c.name;
        }
    }
} // namespace
} // namespace sorvik::test
