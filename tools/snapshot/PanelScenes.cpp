// The panels, the compiled-in pictures and the UI fonts.

#include "Scene.h"

#include "ui/Artwork.h"
#include "ui/ColourIds.h"
#include "ui/Fonts.h"
#include "ui/Panels.h"

namespace tonvane::snapshot
{
namespace
{
    using namespace sorvik::component;
    using namespace sorvik::colorid;

    // Builds a 1140-wide Board with channel captions, status strips, panels and pictures.
    std::unique_ptr<juce::Component> panelsScene()
    {
        auto board = std::make_unique<Board> (1140);

        board->section ("Channel captions over their bars");
        // Each pair holds the caption text and the name of the picture loaded for it, which is
        // also used as the caption under it.
        const std::pair<const char*, const char*> captions[] = {
            {"Hardware inputs", "k6_caption_hardware_inputs"},
            {"Software channels", "k6_caption_software_channels"},
            {"Master mixes", "k6_caption_master_mixes"},
            {"Loopback channels", "k6_caption_loopback_channels"},
            {"Hardware outputs", "k6_caption_hardware_outputs"},
            {"Inputs", "k2_caption_inputs"},
            {"Outputs", "k2_caption_outputs"},
            {"Monitoring", "k2_caption_monitoring"},
        };
        for (const auto& [text, picture] : captions)
        {
            auto caption = std::make_unique<ChannelsCaption> (text, loadPicture (picture));
            // The picture is loaded a second time only to read its size, so each caption gets a
            // cell exactly as big as its picture.
            const auto size = loadPicture (picture).getBounds();
            board->add (std::move (caption), size.getWidth(), size.getHeight(), picture);
        }
        // With an empty MultiRes there is no picture to measure, so the cell is a fixed 200 x 31.
        board->add (std::make_unique<ChannelsCaption> ("Without a picture", MultiRes()), 200, 31, "no picture");

        board->section ("Status strips");
        // add returns a reference to the StatusBar, used to set its label text after it is placed.
        auto& status = board->add (std::make_unique<StatusBar> (loadPicture ("k6_status_bar")), 1100, 24,
                                   "k6_status_bar, showing a tooltip");
        status.statusLabel->setText ("Input gain: turn to set the level of the microphone preamplifier.",
                                     juce::dontSendNotification);
        // A strip with no picture, 773 x 23, with its own label text.
        auto& plain = board->add (std::make_unique<StatusBar> (MultiRes()), 773, 23, "no picture: window colour");
        plain.statusLabel->setText ("Kordan 2 - firmware 1.4.0", juce::dontSendNotification);

        board->section ("Header bar, boxes and pictures");
        // The header picture on a 1100 x 68 panel; the next panel gets no picture.
        board->add (std::make_unique<Panel> (loadPicture ("k6_header"), true), 1100, 68, "k6_header");
        board->add (std::make_unique<Panel> (MultiRes(), true), 138, 160, "panel, no picture");
        board->add (std::make_unique<EmptyPanel> (kColorEmptyPanelBackground), 34, 160, "empty panel");
        // This Picture and the next share the same picture and the same 240 x 60 cell, and differ
        // only in placement: kept at its own size here, stretched to fill the cell below.
        board->add (std::make_unique<Picture> (loadPicture ("k2_caption_monitoring"), false,
                                               juce::RectanglePlacement::doNotResize),
                    240, 60, "picture, own size, centred");
        board->add (std::make_unique<Picture> (loadPicture ("k2_caption_monitoring"), false,
                                               juce::RectanglePlacement::stretchToFit),
                    240, 60, "picture, stretched");

        board->finish();
        return board;
    }

    // One Picture for each name from pictureNames, placed at its 1x size with the width and height
    // written in its caption.
    std::unique_ptr<juce::Component> artworkScene()
    {
        auto board = std::make_unique<Board> (1140);
        board->section ("Every compiled-in picture at its 1x size");
        for (const auto& name : pictureNames())
        {
            const auto picture = loadPicture (name);
            board->add (std::make_unique<Picture> (picture, false, juce::RectanglePlacement::doNotResize),
                        picture.getWidth(), picture.getHeight(),
                        name + "  " + juce::String (picture.getWidth()) + " x " + juce::String (picture.getHeight()));
        }
        board->finish();
        return board;
    }

    /** Lines of text in the UI fonts, each named by its use. */
    class FontSheet : public juce::Component
    {
    public:
        // Gives itself a fixed 1100 x 360 because its scene returns it directly, without a board
        // to size it.
        FontSheet() { setSize (1100, 360); }

        void paint (juce::Graphics& g) override
        {
            using sorvik::fonts::Default;
            // family is the UI font name used for the bold lines and shown at the bottom.
            const auto family = sorvik::fonts::getFontName();
            // The family looked up for Chinese text is used for the last two lines and printed in
            // the first of their labels.
            const auto chinese = sorvik::fonts::installedFamily ("PingFang SC");
            const struct
            {
                juce::Font font;
                juce::String use;
                juce::String sample;
            } lines[] = {
                {Default (11.0f), "11: channel names", "Input 1  Aux in  Out 1/2  Mobile in"},
                {juce::Font (family, 13.0f, juce::Font::bold), "13 bold: captions", "Hardware inputs  Master mixes"},
                {Default (13.0f), "13: combo boxes, menus, knob values", "48 kHz  -12.5 dB  0.25 s  4:1"},
                {Default (15.0f), "15: status strip", "Threshold: the level above which the compressor acts."},
                {Default (16.0f), "16: alert message, header labels", "Preset:  Sample rate:  Saving preset failed."},
                {juce::Font (family, 18.0f, juce::Font::bold), "18 bold: alert title", "Overwrite preset?"},
                {Default (22.0f), "22: wizard subtitle", "Plug in your microphone"},
                {Default (33.0f), "33: wizard title", "Welcome to your Kordan 6"},
                {juce::Font (chinese, 16.0f, juce::Font::plain), "16: Chinese path (" + chinese + ")",
                 juce::String::fromUTF8 ("硬件输入  软件通道  主混音  采样率 48 kHz")},
                {juce::Font (chinese, 13.0f, juce::Font::bold), "13 bold: Chinese captions",
                 juce::String::fromUTF8 ("硬件输入  主混音  回送通道")},
            };

            g.fillAll (findColour (kColorWindowBackground));
            int y = 14;
            for (const auto& line : lines)
            {
                // Each row is the font's height rounded up plus 10, so a font 33 high takes a
                // 43-high row.
                const int height = (int)std::ceil (line.font.getHeight()) + 10;
                g.setColour (findColour (kColorTextDim));
                g.setFont (Default (12.0f));
                // The use goes in a 270-wide column at x 16, and the sample fills from x 290 to 16
                // short of the right edge.
                g.drawText (line.use, 16, y, 270, height, juce::Justification::centredLeft);
                g.setColour (findColour (kColorText));
                g.setFont (line.font);
                g.drawText (line.sample, 290, y, getWidth() - 306, height, juce::Justification::centredLeft);
                y += height;
            }
            g.setColour (findColour (kColorAccent));
            g.setFont (Default (12.0f));
            // Drawn at a fixed 26 above the bottom, whatever height the rows above took.
            g.drawText ("UI family: " + family, 16, getHeight() - 26, 400, 16, juce::Justification::centredLeft);
        }
    };

    // These registrations run during static initialisation and add the three scenes to the scene
    // list.
    const SceneRegistration panels{"panels", "captions, status strips, boxes and pictures", panelsScene};
    const SceneRegistration artwork{"artwork", "every compiled-in picture", artworkScene};
    // The font sheet scene is built directly from a lambda, with no board around it.
    const SceneRegistration fontSheet{"fonts", "the UI fonts at the sizes in use",
                                      [] { return std::make_unique<FontSheet>(); }};
} // namespace
} // namespace tonvane::snapshot
