#include "analysis/shell/session.h"
