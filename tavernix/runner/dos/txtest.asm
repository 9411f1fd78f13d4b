; TXTEST.COM: a door to try a DOS door set-up with. It reads the caller's
; name from line 10 of DOOR.SYS (the path on its command line, else DOOR.SYS
; in the current directory), greets the caller on COM1, echoes one key and
; ends. With /B it waits for the key polling without a halt, as most doors
; do through their FOSSIL driver (to measure what the cycles cost). It
; opens DOOR.SYS with mode 44h (read-only, deny none), as some games open
; their own files, and says so on the line when that is refused (TXOPEN.COM
; not loaded).
;
; Exit status: 0 done, 2 carrier lost, 3 no DOOR.SYS.
        cpu 8086
        org 100h

NAME_LINE equ 10

start:  cld
        call parse_path
        call uart_open
        call read_dropfile
        jnc .greet
        mov si, msg_nofile
        call uart_puts
        mov si, path
        call uart_puts
        mov si, msg_crlf
        call uart_puts
        mov al, 3
        jmp leave
.greet: cmp byte [refused44], 0
        je .hello
        mov si, msg_mode44
        call uart_puts
.hello: mov si, msg_hello
        call uart_puts
        mov si, callername
        call uart_puts
        mov si, msg_press
        call uart_puts
        call wait_key
        jnc .echo
        mov al, 2
        jmp leave
.echo:  mov [echoed], al
        mov si, msg_echo
        call uart_puts
        xor al, al
leave:  call uart_drain
        mov ah, 4Ch
        int 21h

; The command tail: the first word not starting with "/" is the path
; (default DOOR.SYS); /B makes the key wait poll without halting.
parse_path:
        mov si, 81h
        mov cl, [80h]
        xor ch, ch
        mov byte [path], 0
.skip:  jcxz .none
        lodsb
        dec cx
        cmp al, ' '
        je .skip
        cmp al, 9
        je .skip
        cmp al, 0Dh
        je .none
        cmp al, '/'
        jne .word
        jcxz .none
        lodsb
        dec cx
        and al, 0DFh           ; upper case
        cmp al, 'B'
        jne .skip
        mov byte [busy], 1
        jmp .skip
.word:  cmp byte [path], 0
        jne .pass
        mov di, path
.copy:  stosb
        cmp di, path + PATH_MAX - 1
        jae .end
        jcxz .end
        lodsb
        dec cx
        cmp al, ' '
        je .end
        cmp al, 9
        je .end
        cmp al, 0Dh
        jne .copy
.end:   mov byte [di], 0
        jmp .skip
.pass:  jcxz .none             ; a second path: passed over
        lodsb
        dec cx
        cmp al, ' '
        je .skip
        cmp al, 0Dh
        jne .pass
.none:  cmp byte [path], 0
        jne .done
        mov si, default_path
        mov di, path
.dflt:  lodsb
        stosb
        or al, al
        jnz .dflt
.done:  ret

; Read DOOR.SYS and copy line NAME_LINE to callername. Carry set when the
; file cannot be opened.
read_dropfile:
        mov dx, path
        mov ax, 3D44h
        int 21h
        jnc .opened
        mov byte [refused44], 1
        mov ax, 3D40h
        int 21h
        jc .fail
.opened:
        mov bx, ax
        mov ah, 3Fh
        mov cx, FILE_MAX
        mov dx, filebuf
        int 21h
        jnc .got
        xor ax, ax
.got:   mov cx, ax
        mov ah, 3Eh
        int 21h
        mov si, filebuf
        mov dl, NAME_LINE - 1  ; line ends to pass
.line:  or dl, dl
        jz .name
.scan:  jcxz .name
        lodsb
        dec cx
        cmp al, 0Ah
        jne .scan
        dec dl
        jmp .line
.name:  mov di, callername
.char:  jcxz .end
        cmp di, callername + NAME_MAX - 1
        jae .end
        lodsb
        dec cx
        cmp al, 0Dh
        je .end
        cmp al, 0Ah
        je .end
        stosb
        jmp .char
.end:   mov byte [di], 0
        clc
        ret
.fail:  stc
        ret

; Wait for a key: AL with carry clear, or carry set when DCD drops.
wait_key:
        call uart_get
        jnc .key
        call uart_carrier
        jc .lost
        cmp byte [busy], 0     ; /B: as a door that polls its FOSSIL
        jne wait_key
        call idle
        jmp wait_key
.key:   clc
.lost:  ret

%include "uart.inc"

default_path db 'DOOR.SYS', 0
msg_hello    db 'Hello, ', 0
msg_press    db '!', 13, 10, 'Press a key: ', 0
msg_echo     db 13, 10, 'You pressed '
echoed       db '?', '.', 13, 10, 0
msg_crlf     db 13, 10, 0
msg_nofile   db 'TXTEST: cannot open ', 0
msg_mode44   db 'TXTEST: open mode 44h refused, load TXOPEN.COM first', 13, 10, 0
refused44    db 0
busy         db 0

PATH_MAX equ 80
NAME_MAX equ 64
FILE_MAX equ 2048
section .bss
path       resb PATH_MAX
callername resb NAME_MAX
filebuf    resb FILE_MAX
