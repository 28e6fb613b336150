// The editors the menu starts: the line's profile ("base 1"), the consists
// ("base 2": the list of trains, then one of them) and a new consist ("base 4").
#pragma once

namespace base {

// Opens trprof.001 (a missing or damaged one: the user may start a new line)
// and edits it until the user leaves.
void editprofile();
// The list of the trains trsost.NNN; Enter edits one, Ins makes a new one.
void consistlist();
// A new train under the first free number or one the user types.
void newconsist();
// Edits trsost.NNN; a missing file starts a new train of that number.
void editconsist(int number);
// The list of the trains to choose one from: its number, or −1 on Esc.
int picktrain(int current);
// Edits the task trz.NNN (a missing file starts a new task of that number).
void edittask(int number);
// The first task number 1..59 without a file, or −1.
int firsttask();

}  // namespace base
