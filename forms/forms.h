// The whole forms library in one include: forms and fields, the form run,
// the text and numeric editors, pick lists, the message line and the bell.
#pragma once

#include "forms/form.h"
#include "forms/form_run.h"
#include "forms/message.h"
#include "forms/numeric.h"
#include "forms/pick_list.h"
#include "forms/text_edit.h"
