#include "app/features/bollinger_scanner/pages/bollinger_scanner_page.h"
