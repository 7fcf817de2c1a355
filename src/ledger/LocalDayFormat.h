#pragma once

// Days in the interface language's own way are written by the duplicate
// service's date helpers, which the ledger's sentences share.
#include "ledger/Duplicates.h"
