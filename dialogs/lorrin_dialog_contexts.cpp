/*
 * Defines the two global contexts, both starting without a cancelled flag.
 */
#include "dialogs/lorrin_dialog_contexts.h"

LorrinSetupContext lorrinSetupContext;
LorrinPgNumWarnContext lorrinPgNumWarnContext;
