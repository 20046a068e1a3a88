/*
 * Shows a model's name and a few lines about its interface, and keeps polling a usable interface
 * on a PollingThread. describe builds the lines once, in the constructor. paint centres a box
 * whose height follows the number of lines. The thread exists only for a usable, non-null device.
 * StopProcessing, which the destructor also runs, stops it and waits.
 */
#include "surface/PlaceholderPage.h"

#include "ui/Fonts.h"

namespace sorvik::component
{
class PlaceholderPage::PollingThread : public DeviceThread
{
public:
    // The thread name joins a fixed prefix and the model's short name, for example "DeviceThread:
    // K6".
    PollingThread (SRK::SorvikDevice* d, const Model& model)
        : DeviceThread ("DeviceThread: " + model.thread)
        , device (d)
        , readsLevels (model.readsLevels)
    {
    }
    // Stopping and waiting here ends the thread before device and readsLevels go.
    ~PollingThread() override { stopAndWait(); }

    // Each cycle reads the levels first when the model asks for it, then ticks the device.
    void doDeviceWork() override
    {
        if (device == nullptr)
            return;
        if (readsLevels)
            device->readLevels();
        device->tick (true);
    }

private:
    SRK::SorvikDevice* const device;
    const bool readsLevels;
};

namespace
{
    juce::StringArray describe (const SRK::SorvikDevice* device, bool usable)
    {
        // A null device and an interface that returns no info both give the single line below.
        const auto info = device != nullptr ? device->deviceInfo() : std::nullopt;
        if (! info)
            return {TRANS ("The interface could not be read.")};

        juce::StringArray lines;
        lines.add (juce::String (info->product));
        lines.add (TRANS ("Serial number") + " " + juce::String (info->serial));
        lines.add (TRANS ("Firmware") + " " + juce::String (info->fwMajor) + "." + juce::String (info->fwMinor) + "." +
                   juce::String (info->fwPatch));
        // The update-mode line is added last, and paint colours the last line orange when the page
        // is not usable.
        if (! usable)
            lines.add (TRANS ("The interface is waiting in its firmware-update mode."));
        return lines;
    }

    // All in pixels; boxWidth is the widest the box gets.
    constexpr int titleHeight = 56, lineHeight = 26, padding = 28, boxWidth = 560;
} // namespace

PlaceholderPage::PlaceholderPage (SRK::SorvikDevice* device, bool isUsable, const Model& model)
    : title (model.name)
    , details (describe (device, isUsable))
    , usable (isUsable)
{
    setSize (model.width, model.height);
    setOpaque (true);

    // In update mode no thread is made, so isPolling stays false and StopProcessing does nothing.
    if (usable && device != nullptr)
    {
        thread = std::make_unique<PollingThread> (device, model);
        thread->startThread();
    }
}

PlaceholderPage::~PlaceholderPage()
{
    StopProcessing();
}

void PlaceholderPage::StopProcessing()
{
    if (thread != nullptr)
        thread->stopAndWait();
}

bool PlaceholderPage::isPolling() const
{
    return thread != nullptr && thread->isThreadRunning();
}

void PlaceholderPage::paint (juce::Graphics& g)
{
    g.fillAll (findColour (colorid::kColorWindowBackground));

    // Example: three lines give 2*28 + 56 + 3*26 = 190; the update-mode line makes it 216.
    const int height = 2 * padding + titleHeight + lineHeight * details.size();
    // The width is 560, or 40 less than the page when the page is narrower than 600.
    auto box = getLocalBounds().withSizeKeepingCentre (juce::jmin (boxWidth, getWidth() - 40), height);
    g.setColour (findColour (colorid::kColorPanelBackground));
    g.fillRect (box);
    g.setColour (findColour (colorid::kColorBoxOutline));
    g.drawRect (box);

    auto area = box.reduced (padding);
    g.setColour (findColour (colorid::kColorText));
    g.setFont (juce::Font (fonts::getFontName(), 40.0f, juce::Font::bold));
    g.drawText (title, area.removeFromTop (titleHeight), juce::Justification::centredTop);

    g.setFont (fonts::Default (18.0f));
    for (int i = 0; i < details.size(); ++i)
    {
        // Only when not usable is the last line coloured orange; every other line is secondary
        // text.
        const bool updateNote = ! usable && i == details.size() - 1;
        g.setColour (findColour (updateNote ? colorid::kColorOrange : colorid::kColorTextSecondary));
        g.drawText (details[i], area.removeFromTop (lineHeight), juce::Justification::centred);
    }
}
} // namespace sorvik::component
