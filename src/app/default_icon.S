// The default window icon's PNG file, embedded as it stands; the build names
// the file in VREK_DEFAULT_ICON_FILE.
    .section .rodata
    .balign 16
    .global vrek_default_icon_png
vrek_default_icon_png:
    .incbin VREK_DEFAULT_ICON_FILE
    .global vrek_default_icon_png_end
vrek_default_icon_png_end:
    .section .note.GNU-stack,"",@progbits
