; TXWAIT.COM: the waits a DOS door needs under DOSBox's null modem.
;   TXWAIT C   raise DTR on COM1, so that DOSBox connects to the door runner,
;              and wait (10 s at most) for the one NUL the runner sends when
;              it has taken the connection: a door started after that loses
;              none of its first bytes. Status 0, or 1 when nothing came.
;   TXWAIT n   wait n ticks of 1/18.2 s (DOSBox drops what it has not sent
;              yet when it quits, so a door's last bytes need a moment).
;              Status 0, or 2 for a word that is neither C nor a number.
        cpu 8086
        org 100h

CONNECT_TICKS equ 182

start:  cld
        mov si, 81h
.skip:  lodsb
        cmp al, ' '
        je .skip
        cmp al, 9
        je .skip
        and al, 0DFh           ; upper case
        cmp al, 'C'
        je connect
        dec si
        xor cx, cx
        xor bx, bx             ; digits seen
.digit: lodsb
        sub al, '0'
        cmp al, 9
        ja .end
        mov ah, 0
        xchg ax, cx
        mov dx, 10
        mul dx
        add cx, ax
        inc bx
        jmp .digit
.end:   or bx, bx
        jz usage
        call ticks_wait
        mov al, 0
        jmp leave
usage:  mov dx, msg_usage
        mov ah, 9
        int 21h
        mov al, 2
        jmp leave

connect:
        call uart_open
        call ticks_now
        mov bx, ax
.poll:  call uart_get             ; no halt: the NUL comes within a tick
        jnc .got
        call ticks_now
        sub ax, bx
        cmp ax, CONNECT_TICKS
        jb .poll
        mov dx, msg_noline
        mov ah, 9
        int 21h
        mov al, 1
        jmp leave
.got:   mov al, 0
leave:  mov ah, 4Ch
        int 21h

%include "uart.inc"

msg_usage  db 'usage: TXWAIT C | TXWAIT ticks', 13, 10, '$'
msg_noline db 'TXWAIT: the door runner did not answer on COM1', 13, 10, '$'
