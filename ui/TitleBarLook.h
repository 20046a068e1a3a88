#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace sorvik::titleBar
{
/**
    The title bar a document window draws itself (see component::drawOwnTitleBar): the
    window's title centred on a panel-grey ground, bright while the window is active and
    dimmed otherwise, with a dark line along its bottom edge.
*/
void draw (juce::DocumentWindow& window, juce::Graphics& g, int width, int height);

/** The edge round such a window, where the window manager draws none: an outline in the alerts' outline colour. */
void drawBorder (juce::ResizableWindow& window, juce::Graphics& g, int width, int height,
                 const juce::BorderSize<int>& border);

/**
    A button of that title bar (the framework's close, minimise or maximise button type):
    a plain mark (a cross, a bar, a square) in the secondary text colour that lights up
    under the mouse, the close button on red.
*/
juce::Button* makeButton (int buttonType);
} // namespace sorvik::titleBar
