#include "link/HandOverRoutines.h"

LinkHandOverRoutines LinkHandOvers;
