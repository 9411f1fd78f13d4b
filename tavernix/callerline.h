// The program's layer over the FOSSIL driver, on dorparm.tavernix.comport.
// It reports a lost carrier; ending the program is the caller's part.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// Open the port (flow control and line as the session says); typed-ahead
// bytes are dropped unless keeptyped (the door runner's caller typed them
// for the door).
int16_t initfossil(bool keeptyped = false);
int16_t carrierok();
std::string modemreceive();
int16_t modemsend(std::string_view text);
int16_t outputempty();
// Hold what is sent to the caller until the buffer is full, a wait or the
// release (a whole screen goes out in a few large sends), or release it.
void holdoutput(bool hold);
void getcursor(int& row, int& col);
void setcursor(int row, int col);
void deinitfossil();
// Wait, giving up time slices, until the output buffer is empty: true then,
// false when the carrier goes first.
bool drainoutput();
// Flow control off and the port released.
void releasefossil();

// Line-parameter byte of function 00h from the session's rate and line.
uint8_t lineparameters(int32_t rate, char parity, int stopbits, int databits);
