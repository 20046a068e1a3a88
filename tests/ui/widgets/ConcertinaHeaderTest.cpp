/*
 * Tests a concertina section header whose open, closed or below-open state comes from where its
 * holder sits against its closed position and against where the next header's holder sits. A
 * helper builds headers with the settings pages' font, colours and margins, and Placed wraps one
 * header in a 450-wide holder that the tests move. Further tests check which way the arrow points,
 * how the box and title sit within the margins, and that a click is reported to change listeners
 * asynchronously, with two quick clicks merged into one callback.
 */
#include "WidgetTestSupport.h"

#include "ui/Fonts.h"
#include "ui/widgets/ConcertinaHeader.h"

namespace sorvik::test
{
namespace
{
    using component::ConcertinaHeader;

    /** A header as the settings pages build theirs. */
    std::unique_ptr<ConcertinaHeader> makeHeader (const juce::String& title)
    {
        // Built the same way in every test, so the margins measured below come from these
        // arguments.
        return std::make_unique<ConcertinaHeader> (title, juce::Font (fonts::getFontName(), 14.0f, juce::Font::bold),
                                                   juce::Colours::white, juce::Colours::lightgrey,
                                                   juce::Rectangle<int> (12, 0, 5, 20), 8);
    }

    /** A header in a holder (the concertina's panel) at a top of its own, like the concertina's panels. */
    struct Placed
    {
        // The header fills the top 45 pixels of its holder.
        explicit Placed (const juce::String& title)
            : header (makeHeader (title))
        {
            holder.addAndMakeVisible (*header);
            header->setBounds (0, 0, 450, 45);
        }

        // Moving the holder is what changes the header's state in these tests.
        void placeAt (int top) { holder.setBounds (0, top, 450, 300); }

        juce::Component holder;
        std::unique_ptr<ConcertinaHeader> header;
    };

    // Builds a single-click release at (20, 10) on the header; dragged marks it as the end of a
    // drag.
    juce::MouseEvent mouseUp (ConcertinaHeader& header, bool dragged)
    {
        auto source = juce::Desktop::getInstance().getMainMouseSource();
        const juce::Point<float> at (20.0f, 10.0f);
        return juce::MouseEvent (source, at, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &header, &header,
                                 juce::Time::getCurrentTime(), at, juce::Time::getCurrentTime(), 1, dragged);
    }

    // Counts change callbacks.
    struct Counter : juce::ChangeListener
    {
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++calls; }
        int calls = 0;
    };

    TEST_F (UiTest, concertinaHeaderStateFollowsWhereTheConcertinaPutItsPanelAndTheNextOne)
    {
        // Tops of this panel and of the next one, against their closed positions 45 and 90.
        const struct
        {
            int top, nextTop;
            bool hasNext;
            ConcertinaHeader::State state;
        } cases[] = {
            {45, 90, true, ConcertinaHeader::closed},     // both where every section above is closed
            {45, 300, true, ConcertinaHeader::open},      // the next one pushed down: this one shows its content
            {60, 300, true, ConcertinaHeader::belowOpen}, // a section above is open
            {60, 90, true, ConcertinaHeader::belowOpen},
            {45, 0, false, ConcertinaHeader::open}, // the last header at its place shows down
        };
        for (const auto& c : cases)
        {
            // A fresh pair for each case, so no position carries over from the case before.
            Placed self ("LEDs"), next ("Custom button");
            self.header->closedPosition = 45;
            next.header->closedPosition = 90;
            self.header->nextHeader = c.hasNext ? next.header.get() : nullptr;
            self.placeAt (c.top);
            next.placeAt (c.nextTop);
            EXPECT_EQ (self.header->getState(), c.state) << c.top << " " << c.nextTop;
        }

        auto loose = makeHeader ("Audio");
        // A header with no holder and no next header reads closed.
        EXPECT_EQ (loose->getState(), ConcertinaHeader::closed) << "outside a concertina it reads closed";
    }

    TEST_F (UiTest, concertinaHeaderPointsItsTriangleDownOnlyWhileItsSectionIsOpen)
    {
        Placed self ("Audio"), next ("LEDs");
        self.header->nextHeader = next.header.get();
        next.header->closedPosition = 45;
        self.placeAt (0);
        next.placeAt (45);
        // Paints the header, then reads the arrow's bounds from the path that painting left
        // behind.
        auto pointsDown = [&]
        {
            juce::Image image (juce::Image::ARGB, 450, 45, true);
            juce::Graphics g (image);
            self.header->paintEntireComponent (g, false);
            const auto arrow = self.header->getArrowPath().getBounds();
            // Down: wider than high; left: higher than wide.
            return arrow.getWidth() > arrow.getHeight();
        };
        // With the next header at its closed position 45 the section is closed and the arrow
        // points left; pushing the next one to 260 opens it.
        EXPECT_FALSE (pointsDown());
        next.placeAt (260);
        EXPECT_TRUE (pointsDown());
    }

    TEST_F (UiTest, concertinaHeaderBoxAndTitleSitInsideTheMargins)
    {
        auto header = makeHeader ("Audio");
        header->setSize (450, 45);
        // The margins are 12 on the left and 17 on the right: 450 - 29 = 421 wide and 25 high.
        EXPECT_EQ (header->getBox(), juce::Rectangle<float> (12.0f, 0.0f, 421.0f, 25.0f));
        EXPECT_EQ (header->getTitleLabel().getX(), 20);
        const auto& label = header->getTitleLabel();
        EXPECT_EQ (label.getY() + label.getHeight() / 2, 12) << "centred on the box";

        header->setSize (29, 45);
        // 29 pixels is exactly the 12 + 17 of the margins, which leaves a box of zero width.
        EXPECT_EQ (header->getBox().getWidth(), 0.0f) << "a header narrower than its margins has an empty box";

        component::ConcertinaHeader blank ({}, juce::Font(), {}, {}, {}, 0);
        blank.setSize (450, 0);
        EXPECT_TRUE (blank.getBox().isEmpty());
    }

    TEST_F (UiTest, concertinaHeaderReportsAClickOnceButNotADragNorWithoutListeners)
    {
        auto header = makeHeader ("Audio");
        header->setSize (450, 45);
        // A click with no listener yet must simply do nothing.
        header->mouseUp (mouseUp (*header, false));
        pumpMessages();

        Counter counter;
        header->addChangeListener (&counter);
        header->mouseUp (mouseUp (*header, true));
        pumpMessages();
        EXPECT_EQ (counter.calls, 0) << "a drag is no click";

        // Change messages are delivered on the message loop and merged, so two clicks before
        // pumping give one callback.
        header->mouseUp (mouseUp (*header, false));
        header->mouseUp (mouseUp (*header, false));
        EXPECT_EQ (counter.calls, 0) << "delivered later";
        pumpMessages();
        EXPECT_EQ (counter.calls, 1) << "two clicks before delivery make one callback";
        header->removeChangeListener (&counter);
    }
} // namespace
} // namespace sorvik::test
