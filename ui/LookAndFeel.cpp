/*
 * Draws the application's widgets over the framework's V4 style: the constructor prepares the
 * fonts and installs the colour scheme, and the framework then calls each override while painting
 * or laying out. Buttons are sorted by type at paint time. The library's colour-set buttons and
 * the translated "Yes" button share drawCustomButtonBackground and drawCustomButtonText, while
 * other buttons fall back to the framework's drawing. Title bars, borders and their buttons go to
 * titleBar, alerts are built as ProgramAlertWindow, and combo boxes and sliders are read through
 * the ComboBoxPictures and SliderBounds hooks. Disabled states lower the alpha of the chosen
 * colour rather than picking another colour.
 */
#include "ui/LookAndFeel.h"

#include "ui/AlertWindows.h"
#include "ui/ColourIds.h"
#include "ui/ColourScheme.h"
#include "ui/Fonts.h"
#include "ui/LookAndFeelHooks.h"
#include "ui/TextButton.h"
#include "ui/TitleBarLook.h"

namespace sorvik
{
namespace
{
    // A disabled component keeps its colour at half its alpha: an opaque fill (alpha 1.0) becomes
    // 0.5, and one at 0.6 becomes 0.3.
    juce::Colour halvedWhenDisabled (juce::Colour colour, const juce::Component& component)
    {
        return component.isEnabled() ? colour : colour.withMultipliedAlpha (0.5f);
    }

    /** A text button that reads "Yes" in the current language, case and all: drawn as the accent button. */
    bool isYesButton (const juce::Button& button)
    {
        // The text is compared with the translation as it stands at call time. Any TextButton
        // subclass whose text matches qualifies.
        return dynamic_cast<const juce::TextButton*> (&button) != nullptr &&
               button.getButtonText() == juce::translate ("Yes");
    }

    // An open three-point stroke used for the combo box's up and down arrows. No subpath is
    // closed, so stroking leaves both ends open.
    juce::Path chevron (float x0, float y0, float x1, float y1, float x2, float y2)
    {
        juce::Path path;
        path.startNewSubPath (x0, y0);
        path.lineTo (x1, y1);
        path.lineTo (x2, y2);
        return path;
    }
} // namespace

TNLookAndFeel::TNLookAndFeel()
{
    fonts::scanOnlyTheInterfaceFont(); // before the first font is asked for
    setDefaultSansSerifTypefaceName (fonts::installedFamily ("Helvetica"));
    details::installColourScheme (*this);
}

TNLookAndFeel::~TNLookAndFeel() = default;

// Where semi-transparent windows are possible, nothing is drawn and false is returned, so callers
// keep their see-through parts. Otherwise the whole clip is filled with the window background
// colour.
bool TNLookAndFeel::drawOpaqueGround (juce::Graphics& g, const juce::Component& window)
{
    if (juce::Desktop::canUseSemiTransparentWindows())
        return false;
    g.fillAll (window.findColour (colorid::kColorWindowBackground));
    return true;
}

void TNLookAndFeel::drawCallOutBoxBackground (juce::CallOutBox& box, juce::Graphics& g, const juce::Path& path,
                                              juce::Image& cachedImage)
{
    // The result is ignored; the opaque fill, when made, lies under the V4 call-out drawn next.
    drawOpaqueGround (g, box);
    LookAndFeel_V4::drawCallOutBoxBackground (box, g, path, cachedImage);
}

void TNLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                          bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // CustomTextButton is tested before the "Yes" check, so a custom button reading "Yes" keeps
    // its own colour set.
    if (auto* custom = dynamic_cast<component::CustomTextButton*> (&button))
    {
        const bool on = button.getToggleState();
        const auto fill = custom->background.forState (on, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
        const auto border = custom->border.forState (on, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
        // Only the fill is halved when disabled; the border colour passes through unchanged.
        drawCustomButtonBackground (g, button, halvedWhenDisabled (fill, button), border, custom->cornerSize);
    }
    else if (isYesButton (button))
    {
        const auto fill = halvedWhenDisabled (button.getLookAndFeel().findColour (colorid::kColorAccent), button);
        // Fill and border are the same accent colour, so no separate outline shows. The corner
        // radius is a fixed 6.
        drawCustomButtonBackground (g, button, fill, fill, 6.0f);
    }
    else
    {
        LookAndFeel_V4::drawButtonBackground (g, button, backgroundColour, shouldDrawButtonAsHighlighted,
                                              shouldDrawButtonAsDown);
    }
}

void TNLookAndFeel::drawCustomButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& fill,
                                                const juce::Colour& border, float cornerSize, float)
{
    // The rectangle is inset half a pixel and shrunk by one so the 1-pixel stroke falls on whole
    // pixels inside the component. An 80×24 button gives (0.5, 0.5, 79, 23). std::max keeps an
    // empty button from going negative.
    const juce::Rectangle<float> bounds (0.5f, 0.5f, (float)std::max (0, button.getWidth() - 1),
                                         (float)std::max (0, button.getHeight() - 1));
    const bool left = button.isConnectedOnLeft();
    const bool right = button.isConnectedOnRight();
    const bool top = button.isConnectedOnTop();
    const bool bottom = button.isConnectedOnBottom();

    g.setColour (fill);
    if (! (left || right || top || bottom))
    {
        g.fillRoundedRectangle (bounds, cornerSize);
        g.setColour (border);
        g.drawRoundedRectangle (bounds, cornerSize, 1.0f);
        return;
    }

    juce::Path outline;
    // A corner is rounded only when neither of its two edges is connected. A button joined on the
    // left keeps just its top-right and bottom-right corners rounded.
    outline.addRoundedRectangle (bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight(), cornerSize,
                                 cornerSize, ! (left || top), ! (right || top), ! (left || bottom),
                                 ! (right || bottom));
    g.fillPath (outline);
    g.setColour (border);
    // Mitered joins and butt caps keep the square corners sharp where the button meets a
    // neighbour.
    g.strokePath (outline, juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

juce::Font TNLookAndFeel::getTextButtonFont (juce::TextButton& button, int buttonHeight)
{
    // A library TextButton with its own font uses it as is, whatever the height.
    if (auto* own = dynamic_cast<component::TextButton*> (&button); own != nullptr && own->font.has_value())
        return *own->font;
    // Otherwise the default UI font is 60% of the button height, capped at 16. A 20-pixel button
    // gets 12, and a 30-pixel one gets 16 rather than 18.
    return fonts::Default (std::min (16.0f, 0.6f * (float)buttonHeight));
}

void TNLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool shouldDrawButtonAsHighlighted,
                                    bool shouldDrawButtonAsDown)
{
    if (auto* custom = dynamic_cast<component::CustomTextButton*> (&button))
    {
        const auto colour =
            custom->textColor.forState (button.getToggleState(), shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
        drawCustomButtonText (g, button, halvedWhenDisabled (colour, button));
    }
    else if (isYesButton (button))
    {
        const auto colour = button.getLookAndFeel().findColour (colorid::kColorTextOnAccent);
        drawCustomButtonText (g, button, halvedWhenDisabled (colour, button));
    }
    else
    {
        LookAndFeel_V2::drawButtonText (g, button, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
    }
}

void TNLookAndFeel::drawCustomButtonText (juce::Graphics& g, juce::TextButton& button, const juce::Colour& colour)
{
    // Taken from getTextButtonFont, so a button's own font applies here too.
    const auto font = getTextButtonFont (button, button.getHeight());
    g.setFont (font);
    g.setColour (colour);

    // Worked case: a 100×24 unconnected button with a 15-high font. yIndent = min(4, 7) = 4,
    // cornerSize = 12, fontHeight = 9, each side indent = min(9, 2 + 6) = 8, textWidth = 84. A
    // connected side uses cornerSize / 4 instead, giving 5.
    const int yIndent = std::min (4, button.proportionOfHeight (0.3f));
    const int cornerSize = std::min (button.getHeight(), button.getWidth()) / 2;
    const int fontHeight = juce::roundToInt (font.getHeight() * 0.6f);
    const int leftIndent = std::min (fontHeight, 2 + cornerSize / (button.isConnectedOnLeft() ? 4 : 2));
    const int rightIndent = std::min (fontHeight, 2 + cornerSize / (button.isConnectedOnRight() ? 4 : 2));
    const int textWidth = button.getWidth() - leftIndent - rightIndent;

    // Nothing is drawn when the indents leave no width. Text may wrap to at most two lines.
    if (textWidth > 0)
        g.drawFittedText (button.getButtonText(), leftIndent, yIndent, textWidth, button.getHeight() - yIndent * 2,
                          juce::Justification::centred, 2);
}

void TNLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool shouldDrawButtonAsHighlighted,
                                      bool shouldDrawButtonAsDown)
{
    const float height = (float)button.getHeight();
    // Text height is 75% of the button height, capped at maxToggleFontSize, and the tick box is
    // 1.1 times that. A 20-high button gets font 15 and a 16.5 box at y = 1.75, 4 pixels from the
    // left.
    const float fontSize = std::min (0.75f * height, maxToggleFontSize);
    const float tickWidth = 1.1f * fontSize;

    drawTickBox (g, button, 4.0f, (height - tickWidth) * 0.5f, tickWidth, tickWidth, button.getToggleState(),
                 button.isEnabled(), shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);

    g.setColour (button.findColour (juce::ToggleButton::textColourId));
    g.setFont (fonts::Default (fontSize));
    // setOpacity must come after setColour, which would otherwise reset it. Disabled text draws at
    // opacity 0.5.
    if (! button.isEnabled())
        g.setOpacity (0.5f);

    // Text starts 10 pixels past the tick's rounded width. The width is clamped at zero for narrow
    // buttons.
    const int textX = juce::roundToInt (tickWidth) + 10;
    g.drawFittedText (button.getButtonText(), textX, 0, std::max (0, button.getWidth() - textX - 2), button.getHeight(),
                      juce::Justification::centredLeft, 10);
}

void TNLookAndFeel::changeToggleButtonWidthToFitText (juce::ToggleButton& button)
{
    const float fontSize = std::min (0.75f * (float)button.getHeight(), maxToggleFontSize);
    const auto font = fonts::Default (fontSize);
    // Uses the same font size and tick width as drawToggleButton, so the measured text fits beside
    // the tick. The height is left unchanged.
    button.setSize (font.getStringWidth (button.getButtonText()) + juce::roundToInt (1.1f * fontSize) + 14,
                    button.getHeight());
}

juce::Font TNLookAndFeel::getAlertWindowTitleFont()
{
    return juce::Font (fonts::getFontName(), 18.0f, juce::Font::bold);
}

juce::Font TNLookAndFeel::getAlertWindowMessageFont()
{
    return fonts::Default (16.0f);
}

juce::Font TNLookAndFeel::getAlertWindowFont()
{
    return fonts::Default (14.0f);
}

juce::AlertWindow* TNLookAndFeel::createAlertWindow (const juce::String& title, const juce::String& message,
                                                     const juce::String& button1, const juce::String& button2,
                                                     const juce::String& button3, juce::MessageBoxIconType iconType,
                                                     int numButtons, juce::Component* associatedComponent)
{
    auto* alert = new component::ProgramAlertWindow (title, message, iconType, associatedComponent);
    alert->addButtons (button1, button2, button3, numButtons);
    alert->enlargeAsTheLookMakesIt();
    return alert;
}

juce::String TNLookAndFeel::messageOf (const juce::AlertWindow& alert)
{
    // Windows not made by createAlertWindow give an empty string.
    if (auto* own = dynamic_cast<const component::ProgramAlertWindow*> (&alert))
        return own->getMessage();
    return {};
}

void TNLookAndFeel::drawDocumentWindowTitleBar (juce::DocumentWindow& window, juce::Graphics& g, int width, int height,
                                                int, int, const juce::Image*, bool)
{
    // Title-space, icon and text-side arguments go unused; titleBar draws from the window and its
    // size alone.
    titleBar::draw (window, g, width, height);
}

juce::Button* TNLookAndFeel::createDocumentWindowButton (int buttonType)
{
    return titleBar::makeButton (buttonType);
}

void TNLookAndFeel::drawResizableWindowBorder (juce::Graphics& g, int width, int height,
                                               const juce::BorderSize<int>& border, juce::ResizableWindow& window)
{
    titleBar::drawBorder (window, g, width, height, border);
}

void TNLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int, int)
{
    // No component is passed here, so the look and feel's own popup-menu colour fills the whole
    // area.
    g.fillAll (findColour (juce::PopupMenu::backgroundColourId));
}

juce::Font TNLookAndFeel::getPopupMenuFont()
{
    return fonts::Default (13.0f);
}

void TNLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                  juce::ComboBox& box)
{
    // A combo box inside a ChoicePropertyComponent gets square corners; any other gets a 3-pixel
    // radius.
    const float cornerSize = box.findParentComponentOfClass<juce::ChoicePropertyComponent>() != nullptr ? 0.0f : 3.0f;

    g.setColour (box.findColour (juce::ComboBox::backgroundColourId));
    g.fillRoundedRectangle (0.0f, 0.0f, (float)width, (float)height, cornerSize);
    g.setColour (box.findColour (juce::ComboBox::outlineColourId));
    g.drawRoundedRectangle (0.5f, 0.5f, (float)std::max (0, width - 1), (float)std::max (0, height - 1), cornerSize,
                            1.0f);

    if (auto* pictures = dynamic_cast<const component::ComboBoxPictures*> (&box);
        pictures != nullptr && pictures->hasItemPictures())
    {
        // Item ids are value + 1, so the selected id minus one is the value. With nothing selected
        // (id 0), value -1 is asked for.
        if (auto* picture = pictures->findItemPicture (box.getSelectedId() - 1))
        {
            const int pictureWidth = picture->getWidth();
            const int pictureHeight = picture->getHeight();
            // Centres the picture in the picture column and in the height, each with a 2-pixel
            // margin. With column 24, a 16×16 picture and height 24: x = 6, y = 4.
            const int x = (std::max (0, pictures->getPictureWidth()) - pictureWidth) / 2 + 2;
            const int y = (std::max (0, height - 4) - pictureHeight) / 2 + 2;
            picture->drawImage (g, g.getInternalContext().getPhysicalPixelScaleFactor(),
                                juce::Rectangle<int> (x, y, pictureWidth, pictureHeight).toFloat(),
                                juce::RectanglePlacement::doNotResize);
        }
    }

    // The alpha is replaced, not multiplied: 0.9 when enabled, 0.2 when disabled.
    g.setColour (box.findColour (juce::ComboBox::arrowColourId).withAlpha (box.isEnabled() ? 0.9f : 0.2f));

    const auto w = (float)width;
    // The integer half-height sets the two chevrons. At height 24 the up one spans y 3 to 9 and
    // the down one y 15 to 21, both between 18 and 6 pixels from the right edge.
    const auto h2 = (float)(height / 2);
    const juce::PathStrokeType stroke (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
    g.strokePath (chevron (w - 18.0f, h2 - 3.0f, w - 12.0f, h2 - 9.0f, w - 6.0f, h2 - 3.0f), stroke);
    g.strokePath (chevron (w - 18.0f, h2 + 3.0f, w - 12.0f, h2 + 9.0f, w - 6.0f, h2 + 3.0f), stroke);
}

juce::Font TNLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    return fonts::Default (13.0f);
}

void TNLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    int indent = 0;
    if (auto* pictures = dynamic_cast<const component::ComboBoxPictures*> (&box);
        pictures != nullptr && pictures->hasItemPictures())
    {
        const int column = pictures->getPictureWidth();
        // A picture column pushes the text past it by 4 extra pixels; a zero width leaves no
        // indent.
        indent = column > 0 ? column + 4 : column;
    }

    // 18 pixels are kept free on the right, where drawComboBox strokes the chevrons.
    label.setBounds (indent + 1, 1, box.getWidth() - indent - 18, box.getHeight() - 2);
    label.setFont (getComboBoxFont (box));
}

juce::PopupMenu::Options TNLookAndFeel::getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label& label)
{
    // The menu opens on the selected item, is at least as wide as the box, keeps one column, and
    // uses the label's height per item.
    return juce::PopupMenu::Options()
        .withTargetComponent (&box)
        .withInitiallySelectedItem (box.getSelectedId())
        .withMinimumWidth (box.getWidth())
        .withMaximumNumColumns (1)
        .withStandardItemHeight (label.getHeight());
}

juce::Slider::SliderLayout TNLookAndFeel::getSliderLayout (juce::Slider& slider)
{
    if (auto* own = dynamic_cast<const component::SliderBounds*> (&slider))
    {
        juce::Slider::SliderLayout layout;
        // An empty text-box rectangle means no text box is shown; the slider alone decides its
        // area.
        layout.sliderBounds = own->calcSliderBounds (slider.getLocalBounds());
        layout.textBoxBounds = {};
        return layout;
    }
    return LookAndFeel_V2::getSliderLayout (slider);
}

void TNLookAndFeel::drawTableHeaderColumn (juce::Graphics& g, juce::TableHeaderComponent& header,
                                           const juce::String& columnName, int, int width, int height, bool, bool,
                                           int columnFlags)
{
    // 10-pixel margins on both sides, clamped so a narrow column gets zero width.
    juce::Rectangle<int> area (10, 0, std::max (0, width - 20), height);

    const bool forwards = (columnFlags & juce::TableHeaderComponent::sortedForwards) != 0;
    if (forwards || (columnFlags & juce::TableHeaderComponent::sortedBackwards) != 0)
    {
        juce::Path arrow;
        // A unit triangle pointing up (negative y) when sorted forwards and down otherwise. It is
        // then scaled into the strip.
        arrow.addTriangle (0.0f, 0.0f, 0.5f, forwards ? -0.8f : 0.8f, 1.0f, 0.0f);
        // The arrow takes a strip off the right, half the header height wide and at most the
        // area's width, so the name never runs under it. At width 120 and height 20, the area is
        // 100 wide and the strip is 10×20, reduced to 6×16.
        const auto strip = area.removeFromRight (std::min (area.getWidth(), height / 2)).reduced (2).toFloat();
        g.setColour (juce::Colour (0x99000000));
        g.fillPath (arrow, arrow.getTransformToScaleToFit (strip, true));
    }

    g.setColour (header.findColour (juce::TableHeaderComponent::textColourId));
    g.setFont (juce::Font (fonts::getFontName(), 14.0f, juce::Font::bold));
    // The column name is fitted on one line, left-aligned and vertically centred.
    g.drawFittedText (columnName, area, juce::Justification::centredLeft, 1);
}
} // namespace sorvik
