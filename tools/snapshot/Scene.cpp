/*
 * Keeps the list of scenes, hands out scratch folders and lays out the Board that most scenes draw
 * on. Each SceneRegistration adds a scene to the list returned by scenes(). runFolder makes a new
 * folder under the system's temporary directory and removes every folder it made when the program
 * ends. A Board places components like text in a page: section starts a titled block, and place
 * fills rows left to right, wrapping when a row is full and recording each caption for paint.
 * finish must come after the last place, because the board stays 100 high until it is called.
 */
#include "Scene.h"

#include "ui/ColourIds.h"
#include "ui/Fonts.h"

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace tonvane::snapshot
{
namespace
{
    // Board spacing in pixels: margin around the edges, gap between items and between rows, and
    // the heights of a section title and of a caption line.
    constexpr int margin = 16;
    constexpr int gap = 14;
    constexpr int titleHeight = 24;
    constexpr int captionHeight = 16;
} // namespace

// A function-local static, so registrations made during static initialisation in other source
// files find the vector already built, whatever order those files are initialised in.
std::vector<Scene>& scenes()
{
    static std::vector<Scene> all;
    return all;
}

// The folders are listed in a static whose destructor runs when the program exits and calls
// remove_all on each one.
juce::File runFolder (const std::string& prefix)
{
    // Removed when the run ends, after every scene that used them.
    static struct Made
    {
        ~Made()
        {
            for (const auto& path : paths)
                std::filesystem::remove_all (path);
        }
        std::vector<std::string> paths;
    } made;
    auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory)
                       .getChildFile (prefix + "-XXXXXX")
                       .getFullPathName()
                       .toStdString();
    // mkdtemp replaces the six X's in place, so pattern then holds the real path that is recorded
    // and returned; a failure throws instead of returning a file.
    if (::mkdtemp (pattern.data()) == nullptr)
        throw std::runtime_error ("no folder of the run's own could be made as " + pattern);
    made.paths.push_back (pattern);
    return juce::File (pattern);
}

SceneRegistration::SceneRegistration (juce::String name, juce::String description,
                                      std::function<std::unique_ptr<juce::Component>()> build, bool needsDisplay)
{
    // Runs when each registration object is built, so the list's order follows static
    // initialisation order.
    scenes().push_back ({std::move (name), std::move (description), std::move (build), needsDisplay});
}

Board::Board (int width)
{
    setSize (width, 100);
    setOpaque (true);
    // Starts one gap above the margin, so the gap the first section adds puts its title at the
    // margin (16) as long as no row comes before it.
    cursorY = margin - gap;
}

void Board::section (const juce::String& title)
{
    // Skips past the tallest item of the current row plus a gap before the title; a section with
    // nothing before it only adds the gap.
    cursorY += rowHeight + gap;
    texts.push_back ({title, {margin, cursorY, getWidth() - 2 * margin, titleHeight}, true});
    cursorY += titleHeight + 4;
    cursorX = margin;
    rowHeight = 0;
}

void Board::place (std::unique_ptr<juce::Component> component, int width, int height, const juce::String& caption)
{
    // Wraps only when the row already holds something, so an item wider than the board is placed
    // alone and hangs over the edge instead of wrapping forever. Example on a 900-wide board:
    // 420-wide items go at x 16 and 450; the third would start at 884 and end past 884, so it
    // moves to a new row.
    if (cursorX > margin && cursorX + width > getWidth() - margin)
    {
        cursorY += rowHeight + gap;
        cursorX = margin;
        rowHeight = 0;
    }

    component->setBounds (cursorX, cursorY, width, height);
    addAndMakeVisible (*component);
    // The board keeps ownership of the component in owned, so it lives as long as the board.
    owned.push_back (std::move (component));

    int used = height;
    if (caption.isNotEmpty())
    {
        // A caption starts 3 below the item and is at least 60 wide, so captions under narrow
        // items (such as a 20-wide bar) still have room.
        texts.push_back ({caption, {cursorX, cursorY + height + 3, std::max (width, 60), captionHeight}, false});
        used += 3 + captionHeight;
    }

    cursorX += width + gap;
    // The row's height is that of its tallest item including its caption, which is how far the
    // next row or section moves down.
    rowHeight = std::max (rowHeight, used);
}

void Board::finish()
{
    // Height is the bottom of the last row plus the margin.
    setSize (getWidth(), cursorY + rowHeight + margin);
}

void Board::paint (juce::Graphics& g)
{
    using namespace sorvik::colorid;
    g.fillAll (findColour (kColorWindowBackground));

    for (const auto& text : texts)
    {
        // Titles are drawn in bold accent colour with a one-pixel line under them; captions are
        // drawn small and dim, anchored to the top left.
        if (text.title)
        {
            g.setColour (findColour (kColorAccent));
            g.setFont (juce::Font (sorvik::fonts::getFontName(), 15.0f, juce::Font::bold));
            g.drawText (text.text, text.area, juce::Justification::centredLeft);
            g.setColour (findColour (kColorEmptyPanelBackground));
            g.fillRect (text.area.getX(), text.area.getBottom(), text.area.getWidth(), 1);
        }
        else
        {
            g.setColour (findColour (kColorTextDim));
            g.setFont (sorvik::fonts::Default (11.0f));
            g.drawText (text.text, text.area, juce::Justification::topLeft);
        }
    }
}
} // namespace tonvane::snapshot
