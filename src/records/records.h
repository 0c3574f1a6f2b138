#pragma once
// Every record of the dock and its JSON forms, for callers that want them all.

#include "records/clipboard_records.h"
#include "records/command_args.h"
#include "records/config_records.h"
#include "records/result_records.h"
#include "records/update_records.h"
#include "records/workspace_records.h"
