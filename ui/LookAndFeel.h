#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace sorvik
{
/**
    The one drawing style of the application, installed as the desktop's default before
    any window exists. Over the framework's dark V4 style it installs the colour scheme,
    draws the library's colour-set text buttons and the accent "Yes" button, gives the
    framework's windows, menus, toggles, combo boxes and table headers the UI font, and
    lets the library's sliders lay themselves out.
*/
class TNLookAndFeel : public juce::LookAndFeel_V4
{
public:
    TNLookAndFeel();
    ~TNLookAndFeel() override;

    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont (juce::TextButton& button, int buttonHeight) override;
    void drawButtonText (juce::Graphics& g, juce::TextButton& button, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;
    void drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool shouldDrawButtonAsHighlighted,
                           bool shouldDrawButtonAsDown) override;
    void changeToggleButtonWidthToFitText (juce::ToggleButton& button) override;

    juce::Font getAlertWindowTitleFont() override;
    juce::Font getAlertWindowMessageFont() override;
    juce::Font getAlertWindowFont() override;
    /** The program's alert window (see ProgramAlertWindow), made as the V4 look makes its own. */
    juce::AlertWindow* createAlertWindow (const juce::String& title, const juce::String& message,
                                          const juce::String& button1, const juce::String& button2,
                                          const juce::String& button3, juce::MessageBoxIconType iconType,
                                          int numButtons, juce::Component* associatedComponent) override;

    /** The message of an alert made by createAlertWindow (the framework's window does not give it back). */
    static juce::String messageOf (const juce::AlertWindow& alert);

    /** The title bar that the program's windows draw themselves, and its buttons (see ui/TitleBarLook.h). */
    void drawDocumentWindowTitleBar (juce::DocumentWindow& window, juce::Graphics& g, int width, int height,
                                     int titleSpaceX, int titleSpaceWidth, const juce::Image* icon,
                                     bool drawTitleTextOnLeft) override;
    juce::Button* createDocumentWindowButton (int buttonType) override;
    void drawResizableWindowBorder (juce::Graphics& g, int width, int height, const juce::BorderSize<int>& border,
                                    juce::ResizableWindow& window) override;

    void drawPopupMenuBackground (juce::Graphics& g, int width, int height) override;

    /** The framework's call-out, on an opaque ground where windows cannot be see-through (see drawOpaqueGround). */
    void drawCallOutBoxBackground (juce::CallOutBox& box, juce::Graphics& g, const juce::Path& path,
                                   juce::Image& cachedImage) override;

    /**
        Where the desktop cannot show see-through windows (no compositing manager), a window's
        transparent parts would show whatever was left in its drawing memory, changing from
        frame to frame: such windows fill their whole area first. Whether it filled.
    */
    static bool drawOpaqueGround (juce::Graphics& g, const juce::Component& window);
    juce::Font getPopupMenuFont() override;

    void drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox& box) override;
    juce::Font getComboBoxFont (juce::ComboBox& box) override;
    void positionComboBoxText (juce::ComboBox& box, juce::Label& label) override;
    juce::PopupMenu::Options getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label& label) override;

    juce::Slider::SliderLayout getSliderLayout (juce::Slider& slider) override;

    void drawTableHeaderColumn (juce::Graphics& g, juce::TableHeaderComponent& header, const juce::String& columnName,
                                int columnId, int width, int height, bool isMouseOver, bool isMouseDown,
                                int columnFlags) override;

    /** The framework's text-button text layout, in the given colour. */
    void drawCustomButtonText (juce::Graphics& g, juce::TextButton& button, const juce::Colour& colour);

    /**
        A rounded fill with a one-pixel border; corners on an edge that is joined to a
        neighbouring button stay square. The trailing value has no effect.
    */
    static void drawCustomButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& fill,
                                            const juce::Colour& border, float cornerSize, float = 0.0f);

    /** Upper bound of a toggle button's text height. */
    const float maxToggleFontSize = 50.0f;
};
} // namespace sorvik
