// Weather > Mireth: starts the one-day calculator from the program folder.
#pragma once

// Starts mireth2; shows "Error launching the Mireth." when it cannot be started.
void StartCalculator();
