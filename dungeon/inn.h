/*
 * Declares the inn visit, which visit_stairs calls on reaching level 0.
 */
#pragma once

void visit_inn();
