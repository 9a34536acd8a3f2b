// The gambling places: altars, fountains, thrones and safes.
#pragma once

void visit_altar();
void visit_fountain();
void visit_throne();
void visit_safe();
