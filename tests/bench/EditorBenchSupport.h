#pragma once

#include "tools/snapshot/EmulatedKordan6Page.h"

#include "tree/Binding.h"
#include "ui/ComponentIdentity.h"
#include "ui/LookAndFeel.h"

namespace editors_bench
{
/** The framework's GUI services and the program's look and feel for one benchmark, then an emulated Kordan 6 page. */
struct EditorBench
{
    EditorBench() { juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel); }
    ~EditorBench()
    {
        page.reset();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    /** Binds the components placed inside the identity to the page's tree, as an editor's opener does. */
    void bind (sorvik::ref::Identity& identity)
    {
        sorvik::tree::bindPropertiesToComponents (&identity, page->data.root.get());
    }

    juce::ScopedJuceInitialiser_GUI gui;
    sorvik::TNLookAndFeel lookAndFeel;
    std::unique_ptr<tonvane::snapshot::EmulatedKordan6Page> page =
        std::make_unique<tonvane::snapshot::EmulatedKordan6Page>();
};

/** A place of the tree below Main, where a strip or a processor stands. */
struct Place : juce::Component, sorvik::ref::ComponentIdentity<sorvik::ref::Identity>
{
    explicit Place (std::initializer_list<juce::Identifier> belowMain)
        : ComponentIdentity (sorvik::ref::Path (sorvik::id::Main, false) / sorvik::ref::Path (belowMain, true))
    {
    }
};
} // namespace editors_bench
