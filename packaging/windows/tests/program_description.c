/*
 * Run under Wine by the Windows stage: prints what Windows reads from a
 * program's resources, through the system's own calls. One line for each
 * version string, the sides of the icon IDI_ICON1's images, then the
 * manifest as it is.
 *
 *   program_description.exe PROGRAM.exe
 */
#include <windows.h>

#include <stdio.h>

static const wchar_t* const names[] = {L"ProductName", L"FileDescription", L"CompanyName", L"LegalCopyright",
                                       L"FileVersion", L"ProductVersion", L"OriginalFilename"};

#pragma pack(push, 2)
/* The packing of 2 gives the layout stored in the resource: 14 bytes an entry, after a 6-byte
   header. Default alignment would make them 16 and 8, and every width read would be wrong. */
typedef struct {
    BYTE width, height, colours, reserved;
    WORD planes, bits;
    DWORD bytes;
    WORD id;
} IconEntry;
typedef struct {
    WORD reserved, type, count;
    /* Stands for `count` entries laid end to end; the loop in wmain indexes past the declared one. */
    IconEntry entries[1];
} IconGroup;
#pragma pack(pop)

static void print_utf8(const wchar_t* text)
{
    char bytes[4096];
    /* With -1 the size counts the closing NUL, which is not written out. Text over 4096 bytes
       gives 0 and prints nothing. */
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes, sizeof bytes, NULL, NULL);
    if (size > 0)
        fwrite(bytes, 1, (size_t)size - 1, stdout);
}

int wmain(int argc, wchar_t** argv)
{
    if (argc != 2)
        return 2;
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(argv[1], &ignored);
    void* info = size != 0 ? HeapAlloc(GetProcessHeap(), 0, size) : NULL;
    if (info == NULL || !GetFileVersionInfoW(argv[1], 0, size, info))
        return 1;
    for (size_t i = 0; i < sizeof names / sizeof names[0]; ++i) {
        wchar_t path[128];
        /* Strings are looked up under language 0419 and code page 04B0 only; one stored under
           another pair prints as an empty value, its name line still there. */
        swprintf(path, 128, L"\\StringFileInfo\\041904B0\\%ls", names[i]);
        wchar_t* value = NULL;
        UINT length = 0;
        print_utf8(names[i]);
        fputs("=", stdout);
        if (VerQueryValueW(info, path, (void**)&value, &length) && length > 0)
            print_utf8(value);
        fputs("\n", stdout);
    }

    /* Mapped as data, so none of the program's code runs. */
    HMODULE program = LoadLibraryExW(argv[1], NULL, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (program == NULL)
        return 1;
    fputs("Icon=", stdout);
    HRSRC group = FindResourceW(program, L"IDI_ICON1", (LPCWSTR)RT_GROUP_ICON);
    if (group != NULL) {
        const IconGroup* icons = (const IconGroup*)LockResource(LoadResource(program, group));
        /* A byte cannot hold 256, so the format stores 0 for it: widths 16, 32, 0 print "16 32
           256". */
        for (WORD i = 0; i < icons->count; ++i)
            printf("%s%d", i == 0 ? "" : " ", icons->entries[i].width == 0 ? 256 : icons->entries[i].width);
    }
    fputs("\n", stdout);
    HRSRC manifest = FindResourceW(program, MAKEINTRESOURCEW(1), (LPCWSTR)RT_MANIFEST);
    if (manifest != NULL)
        fwrite(LockResource(LoadResource(program, manifest)), 1, SizeofResource(program, manifest), stdout);
    return 0;
}
