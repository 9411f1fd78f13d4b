; TXOPEN.COM: a resident fix for DOSBox, which refuses DOS open (INT 21h
; function 3Dh) with access code 4 in the mode byte, as in mode 44h
; (read-only, deny none) that some games use for their own files. It turns
; access code 4 into 0 (read), keeping the sharing bits, and passes every
; call on. Loaded twice, it says so and stays once.
        cpu 8086
        org 100h

start:  jmp install

        align 2
old21   dd 0
sig     db 'TXOPEN'
SIG_LEN equ $ - sig

new21:  cmp ah, 3Dh
        jne .pass
        push ax
        and al, 07h
        cmp al, 4
        pop ax
        jne .pass
        and al, 0F8h
.pass:  jmp far [cs:old21]
resident_end:

install:
        mov ax, 3521h
        int 21h                ; ES:BX = current handler
        mov di, bx
        sub di, new21 - sig
        mov si, sig
        mov cx, SIG_LEN
        cld
        repe cmpsb
        jne .fresh
        mov dx, msg_again
        mov ah, 9
        int 21h
        mov ax, 4C00h
        int 21h
.fresh: mov [old21], bx
        mov [old21 + 2], es
        mov dx, new21
        mov ax, 2521h
        int 21h
        mov dx, msg_loaded
        mov ah, 9
        int 21h
        mov es, [2Ch]          ; the environment is not needed resident
        mov ah, 49h
        int 21h
        mov dx, (resident_end - $$ + 100h + 15) / 16
        mov ax, 3100h
        int 21h

msg_loaded db 'TXOPEN: open mode 44h fix loaded', 13, 10, '$'
msg_again  db 'TXOPEN: already loaded', 13, 10, '$'
