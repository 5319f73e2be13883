#pragma once

// The program's side of the web page it runs in.
namespace webpage {

// Has the page told once the program has ended: in the browser, quitting
// returns nowhere, and the last frame would stay on a page that no longer
// answers. The page then says so and offers to start again.
void announceEndOnQuit();

} // namespace webpage
