#pragma once

void enter_location();
