/*
 * Defines the single context object that opener and dialog share.
 */
#include "dialogs/edit_data_string_dialog.h"

EditDataStringContext editDataStringContext;
