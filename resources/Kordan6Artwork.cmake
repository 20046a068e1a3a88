# The Kordan 6 page's parametric pictures: strip bodies, meters, fader parts and the
# four states of its buttons (normal, pressed, over, on). Its drawn pictures (knob
# faces, scales, icons, plugs, the input strip's body) are in pictures/.
set(K6_ACCENT "#96BE0D")
set(K6_EDGE "#2A2A2A")

foreach(panel
        "k6_hardware_input_panel 157 288 #282828"
        "k6_software_channel_panel 170 288 #282828"
        "k6_mixer_panel 157 288 #282828"
        "k6_output_panel 102 288 #1F1E1E")
    separate_arguments(panel)
    list(GET panel 0 name)
    list(GET panel 1 width)
    list(GET panel 2 height)
    list(GET panel 3 fill)
    tonvane_template_picture(${name} panel.svg.in ${width} ${height} FILL ${fill})
endforeach()

foreach(stripe
        "k6_input_meter_back 21 163 #363434"
        "k6_input_track 4 163 #000000"
        "k6_input_track_disabled 4 163 #3A3939"
        "k6_input_fill 4 163 #C8C8C8"
        "k6_channel_meter_back 9 158 #363434"
        "k6_channel_divider 1 158 #000000"
        "k6_channel_track 4 185 #000000"
        "k6_channel_track_disabled 4 185 #3A3939"
        "k6_channel_fill 4 185 #C8C8C8"
        "k6_output_meter_back 9 150 #363434"
        "k6_output_meter_lit 9 150 #96BE0D"
        "k6_output_divider 1 150 #000000"
        "k6_output_track 4 150 #000000"
        "k6_output_track_disabled 4 150 #505050"
        "k6_output_fill 4 150 #999898")
    separate_arguments(stripe)
    list(GET stripe 0 name)
    list(GET stripe 1 width)
    list(GET stripe 2 height)
    list(GET stripe 3 fill)
    tonvane_template_picture(${name} stripe.svg.in ${width} ${height} FILL ${fill})
endforeach()

tonvane_template_picture(k6_input_meter_lit meter_lit.svg.in 21 163)
tonvane_template_picture(k6_channel_meter_lit meter_lit.svg.in 9 158)
tonvane_template_picture(k6_fader_cap fader_cap.svg.in 20 8 FILL "#FFFFFF")
tonvane_template_picture(k6_fader_cap_disabled fader_cap.svg.in 20 8 FILL "#7A7A7A")

# Plain rounded buttons whose caption the program draws: normal mid grey, over darker,
# pressed and on dark with an accent border.
foreach(button "k6_editor_button 95 21" "k6_maximizer 139 21")
    separate_arguments(button)
    list(GET button 0 name)
    list(GET button 1 width)
    list(GET button 2 height)
    tonvane_template_picture(${name}_normal rounded_button.svg.in ${width} ${height} FILL "#515151" STROKE ${K6_EDGE})
    tonvane_template_picture(${name}_over rounded_button.svg.in ${width} ${height} FILL "#3C3B3B" STROKE ${K6_EDGE})
    tonvane_template_picture(${name}_pressed rounded_button.svg.in ${width} ${height} FILL "#232222" STROKE ${K6_ACCENT})
    tonvane_template_picture(${name}_on rounded_button.svg.in ${width} ${height} FILL "#232222" STROKE ${K6_ACCENT})
endforeach()

# MUTE buttons: grey, darker while hovered, red while pressed or on.
foreach(button "k6_input_mute 69 26" "k6_output_mute 55 26")
    separate_arguments(button)
    list(GET button 0 name)
    list(GET button 1 width)
    list(GET button 2 height)
    tonvane_template_picture(${name}_normal rounded_button.svg.in ${width} ${height} FILL "#515151" STROKE ${K6_EDGE})
    tonvane_template_picture(${name}_over rounded_button.svg.in ${width} ${height} FILL "#342F2F" STROKE ${K6_EDGE})
    tonvane_template_picture(${name}_pressed rounded_button.svg.in ${width} ${height} FILL "#D81E1E" STROKE "#8A1010")
    tonvane_template_picture(${name}_on rounded_button.svg.in ${width} ${height} FILL "#E02424" STROKE "#8A1010")
endforeach()

# The send switches A and B of the strips: lighter while hovered, accent border and letter while on.
foreach(letter A B)
    string(TOLOWER ${letter} lower)
    set(args letter_switch.svg.in 26 26 LETTER ${letter})
    tonvane_template_picture(k6_send_${lower}_normal ${args} FILL "#3A3939" STROKE ${K6_EDGE} INK "#C8C8C8")
    tonvane_template_picture(k6_send_${lower}_over ${args} FILL "#4A4949" STROKE ${K6_EDGE} INK "#FFFFFF")
    tonvane_template_picture(k6_send_${lower}_pressed ${args} FILL "#232222" STROKE ${K6_ACCENT} INK ${K6_ACCENT})
    tonvane_template_picture(k6_send_${lower}_on ${args} FILL "#232222" STROKE ${K6_ACCENT} INK ${K6_ACCENT})
endforeach()

# The input's three switches with their symbols, and the Autosetup button.
foreach(switch phantom lowcut phase autosetup)
    if(switch STREQUAL "autosetup")
        set(template autosetup_button.svg.in)
        set(size 121 26)
    else()
        set(template ${switch}_switch.svg.in)
        set(size 36 25)
    endif()
    tonvane_template_picture(k6_${switch}_normal ${template} ${size} FILL "#3A3939" STROKE ${K6_EDGE} INK "#D0D0D0")
    tonvane_template_picture(k6_${switch}_over ${template} ${size} FILL "#454444" STROKE ${K6_EDGE} INK "#FFFFFF")
    tonvane_template_picture(k6_${switch}_pressed ${template} ${size} FILL "#232222" STROKE ${K6_ACCENT} INK ${K6_ACCENT})
    tonvane_template_picture(k6_${switch}_on ${template} ${size} FILL "#232222" STROKE ${K6_ACCENT} INK ${K6_ACCENT})
endforeach()

# Processor and ducker switches: the power symbol, accent while pressed or on.
tonvane_template_picture(k6_power_normal power_switch.svg.in 21 21 FILL "#2E2D2D" STROKE "#151515" INK "#8A8A8A")
tonvane_template_picture(k6_power_over power_switch.svg.in 21 21 FILL "#383737" STROKE "#151515" INK "#D0D0D0")
tonvane_template_picture(k6_power_pressed power_switch.svg.in 21 21 FILL "#232222" STROKE ${K6_ACCENT} INK ${K6_ACCENT})
tonvane_template_picture(k6_power_on power_switch.svg.in 21 21 FILL "#232222" STROKE ${K6_ACCENT} INK ${K6_ACCENT})

tonvane_template_picture(k6_chain_normal chain.svg.in 13 13 INK "#7A7A7A")
tonvane_template_picture(k6_chain_on chain.svg.in 13 13 INK ${K6_ACCENT})

# The header's settings button.
tonvane_template_picture(k6_settings_normal cog.svg.in 26 26 INK "#9A9A9A" FRAME "none")
tonvane_template_picture(k6_settings_over cog.svg.in 26 26 INK "#FFFFFF" FRAME "none")
tonvane_template_picture(k6_settings_pressed cog.svg.in 26 26 INK "#FFFFFF" FRAME ${K6_ACCENT})
tonvane_template_picture(k6_settings_on cog.svg.in 26 26 INK "#FFFFFF" FRAME ${K6_ACCENT})

# The stereo-link switch of inputs 1 and 2.
tonvane_template_picture(k6_link_inputs_normal rings_apart.svg.in 40 25 INK "#9A9A9A" FRAME "#5A5A5A")
tonvane_template_picture(k6_link_inputs_over rings_apart.svg.in 40 25 INK ${K6_ACCENT} FRAME "#5A5A5A")
tonvane_template_picture(k6_link_inputs_pressed rings_linked.svg.in 40 25 INK ${K6_ACCENT} FRAME ${K6_ACCENT})
tonvane_template_picture(k6_link_inputs_on rings_linked.svg.in 40 25 INK ${K6_ACCENT} FRAME ${K6_ACCENT})
