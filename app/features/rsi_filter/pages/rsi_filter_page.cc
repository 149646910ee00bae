#include "app/features/rsi_filter/pages/rsi_filter_page.h"
