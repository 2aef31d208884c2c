#pragma once
// The three tabs of the Create-trace dialog and what they share; used by
// create_trace_dialog.cpp only.
#include <string_view>
#include <vector>

#include "core/settings/settings.h"
#include "core/synthesize/create_trace_form.h"
#include "src/ui/dialog_frame.h"

namespace rv {

// Each tab lays out its groups in the content width `c`; every widget edits the form.
void create_trace_main_tab(const Palette& palette, float c, CreateTraceForm& form);
void create_trace_parameters_tab(const Palette& palette, float c, CreateTraceForm& form);
void create_trace_additional_tab(const Palette& palette, float c, CreateTraceForm& form,
                                 const std::vector<OtdrDevice>& devices, DialogFlags& flags);

// True when validation of the form as it is now gives exactly this message; the
// groups repeat such messages next to their fields.
bool form_has_message(const CreateTraceForm& form, std::string_view message);

// After the range or the model changed: a pulse the model does not offer for
// the range becomes its default pulse.
void keep_pulse_offered(CreateTraceForm& form);

// The message of a pending planned event (position, loss, reflection), or empty.
std::string_view pending_event_message(const CreateTraceForm& form);
// True while the event editor shows its untouched defaults.
bool pending_event_untouched(const CreateTraceForm& form);
// Appends the pending event, keeps the list in position order (an equal
// position goes after the earlier ones) and selects the last row.
void add_pending_event(CreateTraceForm& form);

}  // namespace rv
