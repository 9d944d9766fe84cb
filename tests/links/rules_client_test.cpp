#include "links/rules_client.h"

#include <gtest/gtest.h>

int placeholder_rules_client_test = 0;
